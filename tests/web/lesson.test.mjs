// What keeps a lesson going, in a real headless Chromium: End asks once
// (Escape, the program's key, ends at once), a frozen main thread is no
// frame's time, and the end page opens at its top.
//   node lesson.test.mjs [NAME-PATTERN]   (PEGDROP_WEB_DIR: the built pages, default build-web)
import { check, checkEqual, runCases, sleep, state, waitFor } from "./lib.mjs";
import { answer, framesGrow, server, shoot, withViewport } from "./pageui.mjs";

const desk = { width: 1024, height: 768, deviceScaleFactor: 1 };
const question = (page) => page.evaluate(() => {
  const d = document.getElementById("confirm");
  return d.open ? { text: document.getElementById("confirm-text").textContent,
    buttons: [...d.querySelectorAll("button")].map((b) => b.textContent), focus: document.activeElement.id } : null;
});
const ended = (page) => waitFor("the end page", async () => {
  const s = await state(page);
  return s.endText ? s : null;
}, 5000);

await runCases([
  ["End asks once, Go on focused; Go on, Escape there and a second look keep it running; End ends with the result kept", () =>
    withViewport(desk, async (page) => {
      await answer(page, "No");
      await waitFor("balls counted", async () => (await state(page)).captured >= 2, 30000);
      // Go on by click, then Escape on the question: still running both times.
      for (const how of ["click", "Escape"]) {
        await page.click("#end");
        const q = await waitFor("the question", () => question(page), 2000);
        checkEqual(q, { text: "End this run? The result is kept.", buttons: ["End", "Go on"], focus: "confirm-go-on" }, "the question");
        if (how === "click") await page.click("#confirm-go-on");
        else await page.keyboard.press("Escape");
        await waitFor(`${how}: the question closed`, async () => !(await question(page)), 2000);
        await framesGrow(page, `${how}: going on`);
        checkEqual((await state(page)).exitCode, null, `${how}: still running`);
      }
      await shoot(page, "end-question");
      await page.click("#end");
      await waitFor("the question", () => question(page), 2000);
      await page.evaluate(() => Module._pegdropTestFreezeClock()); // the counts held still
      await framesGrow(page, "held");
      const counted = (await state(page)).captured;
      await page.click("#confirm-end");
      const s = await ended(page);
      checkEqual(s.exitCode, 0, "exit code");
      const shown = await page.$eval("#ended-numbers .numbers-count b", (b) => Number(b.textContent));
      checkEqual(shown, counted, "the result kept");
      check(/^Ended: \d+ balls?, most in /.test(await page.$eval("#spoken", (e) => e.textContent)), "the end said");
    })],

  ["Escape, the program's key, ends at once without a question", () =>
    withViewport(desk, async (page) => {
      await answer(page, "No");
      await framesGrow(page, "windowed");
      await page.focus("#end"); // even from the End button
      await page.keyboard.press("Escape");
      const s = await ended(page);
      checkEqual(s.exitCode, 0, "exit code");
      checkEqual(await page.evaluate(() => pegdropPage.freezes), 0, "freezes seen");
    })],

  // A main thread blocked for 4 s, as by a long task: the program's clock
  // restarts as after a minimise. Each frame's counts are read as the
  // program asks for the next, so "the first 100 ms" is counted in frames
  // the page saw, however fast they come.
  ["after a 4 s freeze of the main thread at most 2 balls are counted in the first 100 ms", () =>
    withViewport(desk, async (page) => {
      await answer(page, "No");
      await waitFor("balls in flight", async () => (await state(page)).captured >= 3, 30000);
      await page.evaluate(() => Module._pegdropTestTakeLongestFrame());
      const after = await page.evaluate(() => new Promise((resolve) => {
        const seen = [];
        const next = pegdropPage.nextFrame;
        pegdropPage.nextFrame = () => {
          seen.push([performance.now(), Module._pegdropTestCaptured()]);
          if (seen.length === 1) {
            setTimeout(() => { // the frozen main thread: a task of 4 s between two frames
              const until = performance.now() + 4000;
              while (performance.now() < until);
            }, 0);
          }
          const at = seen[1] ? seen[1][0] : Infinity;
          if (performance.now() - at > 100) {
            pegdropPage.nextFrame = next;
            resolve(seen);
          }
          return next();
        };
      }));
      const [, before] = after[0];
      const [resumedAt] = after[1];
      const within = after.filter(([t]) => t - resumedAt <= 100);
      const counted = within[within.length - 1][1] - before;
      const longest = await page.evaluate(() => Module._pegdropTestTakeLongestFrame());
      console.log(`    ${within.length} frames in the first 100 ms, ${counted} balls counted; longest frame ${longest.toFixed(1)} ms; ` +
        `freezes told ${await page.evaluate(() => pegdropPage.freezes)}`);
      check(counted <= 2, `${counted} balls counted in the first 100 ms after the freeze`);
      check(longest < 250, `a frame of ${longest} ms after the freeze`);
    })],

  ["the end page opens at its top on a phone held sideways (800 x 360)", () =>
    withViewport({ width: 800, height: 360, deviceScaleFactor: 2, hasTouch: true, isMobile: true }, async (page) => {
      await answer(page, "No", true);
      await waitFor("balls counted", async () => (await state(page)).captured >= 2, 30000);
      await page.keyboard.press("Escape");
      await ended(page);
      await sleep(200);
      const top = await page.$eval("#ended-text", (h) => h.getBoundingClientRect().top);
      check(top >= 0 && top < 60, `the heading at ${top} px`);
      await shoot(page, "ended-800x360");
    })],
]);
server.close();
