// The page's controls in a real headless Chromium: the start box's keys as a
// Windows Yes/No box takes them, F1 never reaching the browser, the control
// bar by touch (fullscreen, pause, end), the numbers panel and the end page's
// result against the program's own counters, and what a page should have.
//   node controls.test.mjs [NAME-PATTERN]   (PEGDROP_WEB_DIR: the built pages, default build-web)
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { execFileSync } from "node:child_process";
import {
  boxShown, browserFrames, canvasPixels, check, checkEqual, failureLines, runCases, sleep, state, waitFor,
} from "./lib.mjs";
import {
  answer, framesGrow, hookCounts, server, shoot, shownNumbers, tap, testPage, webDir, withViewport,
} from "./pageui.mjs";

const desk = { width: 1024, height: 768, deviceScaleFactor: 1 };
const tablet = { width: 768, height: 1024, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

// What the box answered: Yes runs fullscreen, No windowed.
async function answered(page) {
  await waitFor("the box closed and frames", async () => !(await boxShown(page)) && (await state(page)).frames > 3);
  return (await state(page)).fullscreen ? "Yes" : "No";
}

// Keys pressed at the start box, and the answer a Windows Yes/No box gives.
const boxKeys = [
  [["Enter"], "Yes"],
  [["Space"], "Yes"],
  [["Tab", "Enter"], "No"],
  [["Tab", "Space"], "No"],
  [["Tab", "Tab", "Enter"], "Yes"],
  [["Shift+Tab", "Enter"], "No"],
  [["Tab", "Shift+Tab", "Enter"], "Yes"],
  [["KeyY"], "Yes"],
  [["KeyN"], "No"],
  [["Shift+KeyN"], "No"],
  [["Tab", "KeyY"], "Yes"],
  [["Escape", "Escape", "F1", "KeyN"], "No"],
  [["Escape", "Tab", "Escape", "Enter"], "No"],
];

async function press(page, key) {
  const [modifier, code] = key.includes("+") ? key.split("+") : [null, key];
  if (modifier) await page.keyboard.down(modifier);
  await page.keyboard.press(code);
  if (modifier) await page.keyboard.up(modifier);
}

// The F1 key presses that reached the browser's own handling (not prevented).
function watchF1(page) {
  return page.evaluateOnNewDocument(() => {
    window.f1Seen = [];
    window.addEventListener("keydown", (e) => {
      if (e.code === "F1") window.f1Seen.push(e);
    }, true);
  });
}
const f1Allowed = (page) => page.evaluate(() => window.f1Seen.filter((e) => !e.defaultPrevented).length);

const cases = [
  ["the start box's keys as a Windows Yes/No box takes them; focus starts on Yes and stays in the box", () =>
    withViewport(desk, async (page) => {
      const wrong = [];
      for (const [keys, expected] of boxKeys) {
        await waitFor("the box", () => boxShown(page));
        checkEqual(await page.evaluate(() => document.activeElement.textContent), "Yes", "focus at the start");
        for (const key of keys) {
          await press(page, key);
          if (key.includes("Tab") || key === "Escape") {
            check(await page.evaluate(() => document.getElementById("box").contains(document.activeElement)),
              `${keys}: the focus left the box`);
            check(await boxShown(page), `${keys}: ${key} closed the box`);
          }
        }
        const got = await answered(page);
        console.log(`    ${keys.join(" ").padEnd(28)} -> ${got}`);
        if (got !== expected) wrong.push(`${keys.join(" ")}: ${got}, expected ${expected}`);
        await page.reload();
      }
      checkEqual(wrong, [], "answers");
    })],

  ["F1 never reaches the browser: at the box, running, fullscreen and on the end page", () =>
    withViewport(desk, async (page, browser) => {
      const pagesBefore = (await browser.pages()).length;
      await watchF1(page);
      await page.reload();
      await waitFor("the box", () => boxShown(page));
      await page.keyboard.press("F1");
      check(await boxShown(page), "the box is still open");
      await page.keyboard.press("KeyN");
      await framesGrow(page, "windowed");
      await page.keyboard.press("F1");
      await waitFor("fullscreen", async () => (await state(page)).fullscreen);
      await framesGrow(page, "fullscreen");
      await page.keyboard.press("F1");
      await waitFor("windowed", async () => !(await state(page)).fullscreen);
      await framesGrow(page, "windowed again");
      await page.keyboard.press("Escape");
      await waitFor("the end page", async () => (await state(page)).endText);
      await page.keyboard.press("F1");
      await waitFor("the fourth F1 seen", () => page.evaluate(() => window.f1Seen.length >= 4));
      await browserFrames(page, 5);
      checkEqual(await page.evaluate(() => window.f1Seen.length), 4, "F1 presses seen");
      checkEqual(await f1Allowed(page), 0, "F1 presses left to the browser");
      checkEqual((await browser.pages()).length, pagesBefore, "pages open");
    })],

  ["by touch only: the bar toggles fullscreen once per tap (held or not), pauses, goes on and ends", () =>
    withViewport(tablet, async (page) => {
      await answer(page, "No", true);
      await framesGrow(page, "windowed");
      const windows = (await state(page)).windows;
      // A held tap is one toggle.
      const at = await page.$eval("#toggle-mode", (e) => {
        const r = e.getBoundingClientRect();
        return [r.x + r.width / 2, r.y + r.height / 2];
      });
      await page.touchscreen.touchStart(at[0], at[1]);
      await sleep(800);
      await page.touchscreen.touchEnd();
      await waitFor("fullscreen", async () => (await state(page)).fullscreen);
      await framesGrow(page, "fullscreen");
      await browserFrames(page, 30); // time for a second toggle, were there one
      checkEqual((await state(page)).windows, windows + 1, "windows after a held tap");
      // Fullscreen the bar is hidden until a tap on the picture.
      check(await page.$eval("#controls", (e) => getComputedStyle(e).display === "none"), "the bar hidden in fullscreen");
      await page.touchscreen.tap(tablet.width / 2, tablet.height / 3);
      await waitFor("the bar", () => page.$eval("#controls", (e) => getComputedStyle(e).display !== "none"));
      await tap(page, "#toggle-mode");
      await waitFor("windowed", async () => !(await state(page)).fullscreen);
      await framesGrow(page, "windowed");
      await browserFrames(page, 30);
      checkEqual((await state(page)).windows, windows + 2, "windows after a second tap");
      // Three quick taps on Pause: paused, going on, paused.
      for (let i = 0; i < 3; i++) await tap(page, "#pause");
      await browserFrames(page, 5);
      checkEqual(await page.evaluate(() => pegdropPage.isPaused()), true, "paused after three taps");
      const frames = (await state(page)).frames;
      await browserFrames(page, 30);
      checkEqual((await state(page)).frames, frames, "frames while paused (30 of the browser's)");
      checkEqual(await page.$eval("#pause", (b) => b.firstChild.textContent), "Go on", "the button's label");
      await tap(page, "#pause");
      await framesGrow(page, "going on");
      await tap(page, "#end");
      await waitFor("the question", () => page.$eval("#confirm", (d) => d.open));
      await tap(page, "#confirm-end");
      const ended = await waitFor("the end page", async () => {
        const s = await state(page);
        return s.endText ? s : null;
      });
      checkEqual(ended.exitCode, 0, "exit code");
      checkEqual(failureLines(page), [], "failure lines");
    })],

  ["the bar's buttons send the keys they name and are reached by Tab; Space presses the focused one", () =>
    withViewport(desk, async (page) => {
      await answer(page, "No");
      await framesGrow(page, "windowed");
      const sent = await page.evaluate(() => {
        const seen = [];
        const take = pegdropPage.takeEvent;
        pegdropPage.takeEvent = () => {
          const event = take();
          if (event && (event.code === "F1" || event.code === "Escape")) seen.push(event.kind + ":" + event.code);
          return event;
        };
        window.seenKeys = seen;
        return true;
      });
      check(sent, "watching");
      const labels = [];
      for (let i = 0; i < 6; i++) {
        await page.keyboard.press("Tab");
        labels.push(await page.evaluate(() => document.activeElement.id));
      }
      for (const id of ["toggle-mode", "pause", "end", "show-numbers"]) check(labels.includes(id), `Tab reaches ${id}: ${labels}`);
      // Space and Enter press the focused button: on End they ask; on the
      // question Go on is focused, so a second press goes on.
      for (const key of ["Space", "Enter"]) {
        await page.focus("#end");
        await page.keyboard.press(key);
        await waitFor(`${key}: the question`, () => page.$eval("#confirm", (d) => d.open));
        checkEqual(await page.evaluate(() => document.activeElement.id), "confirm-go-on", `${key}: the focus on the question`);
        await page.keyboard.press(key);
        await waitFor(`${key}: the question answered`, () => page.$eval("#confirm", (d) => !d.open));
        checkEqual(await page.evaluate(() => pegdropPage.isPaused()), false, `${key}: not paused`);
        checkEqual((await state(page)).exitCode, null, `${key}: still running`);
      }
      await page.focus("#pause");
      await page.keyboard.press("Space");
      await browserFrames(page, 5);
      checkEqual(await page.evaluate(() => pegdropPage.isPaused()), true, "Space on Pause pauses");
      await page.keyboard.press("Enter");
      await framesGrow(page, "going on");
      await page.click("#toggle-mode");
      await waitFor("fullscreen", async () => (await state(page)).fullscreen);
      await framesGrow(page, "fullscreen");
      await page.evaluate(() => document.exitFullscreen());
      await waitFor("windowed", async () => !(await state(page)).fullscreen && (await state(page)).windows === 3);
      await framesGrow(page, "windowed");
      const beforeEnd = await page.evaluate(() => window.seenKeys.slice());
      checkEqual(beforeEnd.slice(0, 2), ["1:F1", "2:F1"], "Fullscreen / Window sends F1 down and up");
      await page.click("#end");
      await waitFor("the question", () => page.$eval("#confirm", (d) => d.open));
      checkEqual(await page.evaluate(() => window.seenKeys.slice()), beforeEnd, "End asks first and sends nothing");
      await page.click("#confirm-end");
      await waitFor("the end page", async () => (await state(page)).endText);
      checkEqual((await page.evaluate(() => window.seenKeys.slice())).slice(-2), ["1:Escape", "2:Escape"], "End sends Escape down and up");
    })],

  ["a pause runs no frame and throws no ball into the outer bins; the clock starts afresh", () =>
    withViewport(desk, async (page) => {
      await answer(page, "No");
      await waitFor("balls counted", async () => (await state(page)).captured > 3);
      await page.keyboard.press("Space");
      await waitFor("paused", () => page.evaluate(() => pegdropPage.isPaused()));
      await browserFrames(page, 5); // the frame under way, if any, has ended
      const before = await state(page);
      const barsBefore = await canvasPixels(page);
      await page.evaluate(() => Module._pegdropTestTakeLongestFrame());
      await sleep(Number(process.env.PEGDROP_PAUSE_MS || 20000));
      const during = await state(page);
      checkEqual(during.frames, before.frames, "frames while paused");
      checkEqual(during.bins, before.bins, "counts while paused");
      await page.keyboard.press("Space");
      await framesGrow(page, "going on", 20);
      const after = await state(page);
      const longest = await page.evaluate(() => Module._pegdropTestTakeLongestFrame());
      check(longest < 1000, `longest frame after the pause: ${longest} ms`);
      checkEqual([after.bins[0], after.bins[6]], [before.bins[0], before.bins[6]], "the outer bins' counts");
      // The outer bars' pixels: the bottom band's outer sevenths.
      const barsAfter = await canvasPixels(page);
      const outer = (shot) => {
        let green = 0;
        for (let y = Math.floor(shot.height * 0.8); y < shot.height; y++) {
          for (let x = 0; x < shot.width; x++) {
            if (x > shot.width / 7 && x < shot.width * 6 / 7) continue;
            const i = (y * shot.width + x) * 3;
            if (shot.rgb[i + 1] > 200 && shot.rgb[i] < 60 && shot.rgb[i + 2] < 60) green++;
          }
        }
        return green;
      };
      check(Math.abs(outer(barsAfter) - outer(barsBefore)) <= 2 * barsAfter.width / 7,
        `the outer bars moved: ${outer(barsBefore)} -> ${outer(barsAfter)} pixels`);
    })],

  ["the numbers panel shows the program's counters, their mean and s.d., beside this board and the ideal board", () =>
    withViewport(desk, async (page) => {
      await answer(page, "No");
      checkEqual(await page.$eval("#numbers", (e) => e.hidden), true, "off at the start");
      await waitFor("balls counted", async () => (await state(page)).captured >= 8);
      await page.click("#show-numbers");
      await page.evaluate(() => Module._pegdropTestFreezeClock()); // the counts held still
      await framesGrow(page, "held");
      const counts = await hookCounts(page);
      await waitFor("the panel's update", async () => (await shownNumbers(page, "#numbers")).total === counts.total);
      const shown = await shownNumbers(page, "#numbers");
      checkEqual(shown.total, counts.total, "balls counted");
      checkEqual(shown.rows.map((r) => Number(r[1].replace(/[^\d]/g, ""))), counts.bins, "each bin's count");
      checkEqual(shown.rows.map((r) => r[2]), counts.bins.map((n) => `${(100 * n / counts.total).toFixed(1)}%`), "shares");
      checkEqual(shown.rows.map((r) => r[5]), ["1.6%", "9.4%", "23.4%", "31.3%", "23.4%", "9.4%", "1.6%"], "ideal shares");
      const mean = counts.bins.reduce((a, n, k) => a + k * n, 0) / counts.total;
      const sd = Math.sqrt(counts.bins.reduce((a, n, k) => a + (k - mean) ** 2 * n, 0) / counts.total);
      check(new RegExp(`^Mean bin ${mean.toFixed(2)} \\((this board \\d\\.\\d\\d, )?ideal 3\\.00\\), standard deviation ` +
        `${sd.toFixed(2)} \\((this board \\d\\.\\d\\d, )?ideal 1\\.22\\)\\.$`).test(shown.stats), `mean and s.d.: ${shown.stats}`);
      const live = await page.$eval("#spoken", (e) => [e.getAttribute("aria-live"), e.textContent]);
      checkEqual(live[0], "polite", "spoken politely");
      // Spoken at most every 15 s, so it may trail the table.
      check(/^\d+ balls counted, mean bin \d\.\d\d, standard deviation \d\.\d\d\.$/.test(live[1]), `spoken: ${live[1]}`);
      await shoot(page, "numbers-panel");
    })],

  ["the end page keeps the result: the same table, a CSV of the samples kept, Start again focused", () =>
    withViewport({ width: 900, height: 760, deviceScaleFactor: 1 }, async (page) => {
      await answer(page, "No");
      await waitFor("balls counted", async () => (await state(page)).captured >= 5);
      await page.evaluate(() => Module._pegdropTestFreezeClock());
      await framesGrow(page, "held");
      const counts = await hookCounts(page);
      await page.keyboard.press("Escape");
      const s = await waitFor("the end page", async () => {
        const t = await state(page);
        return t.endText ? t : null;
      });
      checkEqual(s.endText, "Pegdrop has ended. The result:", "the end text");
      check(!(await page.$eval("#ended", (e) => e.textContent)).includes("exit code"), "no exit code for a normal end");
      checkEqual(await page.evaluate(() => document.activeElement.id), "again", "the focus");
      const shown = await shownNumbers(page, "#ended-numbers");
      checkEqual([shown.total, shown.rows.map((r) => Number(r[1].replace(/[^\d]/g, "")))], [counts.total, counts.bins], "the table");
      const link = await page.$eval("#download", (a) => [a.textContent, a.getAttribute("download"), a.href, a.hidden]);
      checkEqual([link[0], link[1], link[3]], ["Download CSV", "pegdrop-samples.csv", false], "the download");
      const csv = decodeURIComponent(link[2].replace(/^data:text\/csv;charset=utf-8,/, ""));
      console.log(`    ${csv.trim().split("\n").slice(0, 3).join("\n    ")}`);
      const [header, ...rows] = csv.trim().split("\n");
      const columns = header.split(",");
      // The runner's names for the columns it has; the page's own for the sample's date, length and frame rate.
      const runner = path.join(webDir, "pegdrop-sim.js");
      if (fs.existsSync(runner)) {
        const names = execFileSync("node", [runner, "--balls", "5", "--format", "csv"], { encoding: "utf8" }).split("\n")[0].split(",");
        for (const name of ["run", "seed", "generator", "bin", "count", "share", "board_share", "ideal_share", "balls_counted"]) {
          check(columns.includes(name) && names.includes(name), `${name}: the runner's ${names}, the page's ${columns}`);
        }
      }
      for (const name of ["date", "duration_s", "frames_per_second", "seed"]) check(columns.includes(name), `a column ${name}`);
      const cell = (row, name) => row.split(",")[columns.indexOf(name)];
      checkEqual(rows.map((r) => [cell(r, "kind"), Number(cell(r, "bin")), Number(cell(r, "count"))]),
        counts.bins.map((n, k) => ["run", k, n]), "the rows");
      checkEqual(rows.map((r) => cell(r, "ideal_share")), ["0.015625", "0.09375", "0.234375", "0.3125", "0.234375", "0.09375", "0.015625"],
        "the ideal board's shares");
      await shoot(page, "ended");
    })],

  ["no WebGL: said at once, before any question, with what to try; nothing offered that cannot work", () =>
    withViewport(desk, async (page) => {
      await waitFor("the page's notice", async () => (await state(page)).endText);
      checkEqual(await boxShown(page), null, "a question asked");
      checkEqual((await state(page)).endText, "Pegdrop cannot run in this browser", "the heading");
      checkEqual(await page.$eval("#ended-reason", (e) => e.textContent),
        "This browser gives the page no WebGL, which Pegdrop draws with. Open the page in another browser, or " +
        "turn on hardware acceleration (graphics acceleration) in this browser's settings, then load the page again.",
        "the reason");
      await browserFrames(page, 30);
      const s = await state(page);
      checkEqual([s.frames, s.windows, s.exitCode, await boxShown(page)], [0, 0, null, null], "the program never started");
      checkEqual(await page.$$eval("#ended button, #ended a", (all) => all.filter((e) => e.offsetParent !== null).length),
        0, "buttons or links offered");
      checkEqual(failureLines(page), [], "failure lines");
      await shoot(page, "no-webgl");
    }, { args: ["--disable-webgl"] })],

  ["the shipped page: self-contained, small, an icon, a language, names for the canvas, no console error", async () => {
    const file = path.join(webDir, "pegdrop.html");
    const bytes = fs.readFileSync(file);
    const gzipped = zlib.gzipSync(bytes, { level: 9 }).length;
    console.log(`    pegdrop.html ${bytes.length} bytes, ${gzipped} gzipped`);
    // What each part costs: the program (its wasm, base64), its runtime's
    // glue, the workers' wasm (gzipped, base64), the page's script, its
    // style, the icon and the markup.
    const text = bytes.toString("utf8");
    const wasm = text.match(/Module\["packedWasm"\]="[A-Za-z0-9+/=]+"/)[0];
    const scripts = [...text.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((m) => m[1]);
    const style = text.match(/<style>([\s\S]*?)<\/style>/)[1];
    const icon = text.match(/href="(data:image\/svg\+xml,[^"]*)"/)[1];
    const glue = scripts.slice(1).join("").replace(wasm, "");
    const workers = (scripts[0].match(/const packed = "([A-Za-z0-9+/=]*)";/) || ["", ""])[1];
    const parts = {
      "program (wasm, gzip+b64)": wasm, "runtime glue": glue, "workers (wasm, gzip+b64)": workers,
      "page script": scripts[0].replace(workers, ""), style, icon,
    };
    const rest = bytes.length - Object.values(parts).reduce((a, p) => a + Buffer.byteLength(p), 0);
    for (const [name, part] of [...Object.entries(parts), ["markup and the rest", null]]) {
      const size = part === null ? rest : Buffer.byteLength(part);
      const packed = part === null ? "" : `, ${zlib.gzipSync(part, { level: 9 }).length} gzipped alone`;
      console.log(`      ${name.padEnd(24)} ${String(size).padStart(7)} bytes${packed}`);
    }
    check(bytes.length < 300 * 1024 && gzipped < 100 * 1024, `too big: ${bytes.length} / ${gzipped}`);
    await withViewport(desk, async (page) => {
      const asked = [];
      page.on("request", (r) => asked.push(r.url()));
      await page.reload();
      await answer(page, "No");
      await framesGrow(page, "windowed", 10);
      const times = await page.evaluate(() => [pegdropPage.boxShownAt, pegdropPage.firstFrameAt - pegdropPage.answeredAt]);
      console.log(`    load to the box ${times[0].toFixed(0)} ms, answer to the first frame ${times[1].toFixed(0)} ms`);
      checkEqual(asked.filter((u) => !u.startsWith("data:")), [`${server.url}/pegdrop.html`], "what the page fetched");
      const facts = await page.evaluate(() => {
        const canvas = document.getElementById("pegdrop");
        const icon = document.querySelector("link[rel=icon]");
        return {
          lang: document.documentElement.lang,
          icon: icon && icon.href.startsWith("data:image/svg+xml,"),
          label: canvas.getAttribute("aria-label"),
          description: document.getElementById(canvas.getAttribute("aria-describedby")).textContent.trim().length > 20,
          noscript: document.querySelector("noscript") !== null,
        };
      });
      checkEqual(facts.lang, "en", "language");
      check(facts.icon, "an inline icon");
      check(facts.label && facts.label.length > 10, "the canvas's name");
      check(facts.description, "the canvas's description");
      check(facts.noscript, "a noscript notice");
      await page.keyboard.press("Escape");
      await waitFor("the end page", async () => (await state(page)).endText);
      const errors = page.consoleLines.filter((l) => /^pegdrop: |pageerror|Failed to load|error/i.test(l));
      checkEqual(errors, [], "console errors");
    }, { url: `${server.url}/pegdrop.html` });
  }],
];

try {
  await runCases(cases);
} finally {
  server.close();
}
