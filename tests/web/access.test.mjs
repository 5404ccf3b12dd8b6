// The page for keys and screen readers, in a real headless Chromium: axe-core
// (pinned in package-lock.json) finds no violation in each of the page's
// states, and the buttons' names are plain words with the state in the name
// or in aria-pressed, not in both.
//   node access.test.mjs [NAME-PATTERN]   (PEGDROP_WEB_DIR: the built pages, default build-web)
import { createRequire } from "node:module";
import { boxShown, check, checkEqual, runCases, state, waitFor } from "./lib.mjs";
import { answer, framesGrow, server, withViewport } from "./pageui.mjs";

const axePath = createRequire(import.meta.url).resolve("axe-core/axe.min.js");
const desk = { width: 1024, height: 768, deviceScaleFactor: 1 };

// The violations axe finds now, as "rule: the elements" lines.
async function violations(page) {
  if (!(await page.evaluate(() => typeof window.axe === "object"))) await page.addScriptTag({ path: axePath });
  const found = await page.evaluate(async () => (await window.axe.run(document)).violations
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`));
  return found;
}

// The accessible names and pressed states of the control bar's buttons, as a screen reader gets them.
async function buttonNames(page) {
  const names = [];
  for (const button of await page.$$("#controls button")) {
    if (await button.evaluate((b) => b.hidden)) continue;
    const node = await page.accessibility.snapshot({ root: button, interestingOnly: false });
    names.push([node.name, await button.evaluate((b) => b.getAttribute("aria-pressed"))]);
  }
  return names;
}

// [state, how to get there]: each is checked in a fresh page.
const states = [
  ["the start-up question", async (page) => { await waitFor("the box", () => boxShown(page)); }],
  ["running", async (page) => { await answer(page, "No"); await framesGrow(page, "windowed"); }],
  ["running with the numbers", async (page) => {
    await answer(page, "No");
    await page.click("#show-numbers");
    await waitFor("the numbers", () => page.$eval("#numbers .numbers-count", () => true).catch(() => false));
  }],
  ["quick boards, 30 boards of 100 done", async (page) => {
    await answer(page, "No");
    await page.click("#show-numbers");
    await page.click("#quick-run");
    await waitFor("the boards", () => page.evaluate(() => pegdropPage.thisBoard().quick?.done), 30000);
  }],
  ["paused, keys used", async (page) => {
    await answer(page, "No");
    await framesGrow(page, "windowed");
    await page.keyboard.press("Space");
    await waitFor("paused", () => page.evaluate(() => pegdropPage.isPaused()));
  }],
  ["the end question", async (page) => {
    await answer(page, "No");
    await page.click("#end");
    await waitFor("the question", () => page.$eval("#confirm", (d) => d.open));
  }],
  ["fullscreen", async (page) => {
    await answer(page, "Yes");
    await waitFor("fullscreen", async () => (await state(page)).fullscreen);
    await framesGrow(page, "fullscreen");
  }],
  ["ended", async (page) => {
    await answer(page, "No");
    await framesGrow(page, "windowed");
    await page.keyboard.press("Escape");
    await waitFor("the end page", async () => (await state(page)).endText);
  }],
  ["no WebGL", async (page) => { await waitFor("the notice", async () => (await state(page)).endText); }, ["--disable-webgl"]],
];

await runCases([
  ...states.map(([name, reach, args = []]) => [`axe finds no violation: ${name}`, () =>
    withViewport(desk, async (page) => {
      await reach(page);
      checkEqual(await violations(page), [], `${name}: axe's violations`);
    }, { args })]),

  ["the buttons' names are plain; state in the name (Pause / Go on, Fullscreen / Window) or in aria-pressed (Numbers)", () =>
    withViewport(desk, async (page) => {
      await answer(page, "No");
      await framesGrow(page, "windowed");
      await page.keyboard.press("Tab"); // a key used: the hints are shown, and are not part of the names
      checkEqual(await buttonNames(page), [["Fullscreen", null], ["Pause", null], ["Numbers", "false"], ["End", null]], "running");
      await page.keyboard.press("Space");
      await page.click("#show-numbers");
      await waitFor("paused", () => page.evaluate(() => pegdropPage.isPaused()));
      checkEqual(await buttonNames(page), [["Fullscreen", null], ["Go on", null], ["Numbers", "true"], ["End", null]], "paused, numbers open");
      check(await page.$eval("#pause kbd", (k) => getComputedStyle(k).display !== "none"), "the key hint shown once a key was used");
      checkEqual(await page.$eval("#spoken", (e) => e.textContent), "Paused", "the live region");
    })],

  ["key hints only where a keyboard was used", () =>
    withViewport({ width: 768, height: 1024, deviceScaleFactor: 2, hasTouch: true, isMobile: true }, async (page) => {
      await answer(page, "No", true);
      await framesGrow(page, "windowed");
      checkEqual(await page.$$eval("#controls kbd", (all) => all.filter((k) => getComputedStyle(k).display !== "none").length),
        0, "hints shown without a key pressed");
    })],
]);
server.close();
