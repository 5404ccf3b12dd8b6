// This board beside the sample and quick boards, in the test page: the
// frame times the page records are the simulation's, its "This board"
// column is pegdrop-sim --board-only for them to the last printed digit, its
// quick boards are pegdrop-sim --runs for them, the work never stalls the
// drawn program, and the samples are kept across "Start again".
//   node thisboard.test.mjs [CASE-PATTERN]   (PEGDROP_WEB_DIR, PEGDROP_SIM)
import { execFile } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { check, checkEqual, runCases, sleep, state, waitFor } from "./lib.mjs";
import { answer, server, shoot, withViewport } from "./pageui.mjs";

const runner = process.env.PEGDROP_SIM;
if (!runner) throw new Error("no runner: PEGDROP_SIM names the native pegdrop-sim");
const sim = async (args) => (await promisify(execFile)(runner, args, { encoding: "utf8", maxBuffer: 1 << 26 })).stdout;
const desk = { width: 1280, height: 900, deviceScaleFactor: 1 };

// The runner with a list of frame times, through a file.
async function simWithTimes(times, args) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "pegdrop-thisboard-"));
  try {
    const file = path.join(folder, "times.txt");
    fs.writeFileSync(file, `${times.join("\n")}\n`);
    return await sim([...args, "--frame-ms-file", file]);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

const thisBoard = (page) => page.evaluate(() => pegdropPage.thisBoard());
// The panel's table: [bin, count, share, this board, range, ideal] rows.
const tableRows = (page) => page.$$eval("#numbers tbody tr", (rows) => rows.map((tr) => [...tr.children].map((td) => td.textContent)));

try {
  await runCases([
  ["the frame times the page records are the ones the simulation had, frame for frame", () =>
    withViewport(desk, async (page) => {
      await answer(page, "No");
      await waitFor("frames", async () => (await state(page)).frames > 90, 20000);
      await page.evaluate(() => Module._pegdropTestFreezeClock()); // then frames of 0 ms
      await waitFor("frames", async () => (await state(page)).frames > 130, 20000);
      const seen = await page.evaluate(() => {
        const times = pegdropPage.frameTimes();
        return {
          times, swapped: Module._pegdropTestFramesSwapped(), sum: Module._pegdropTestFrameMillisSum(),
          squares: Module._pegdropTestFrameMillisSquares(),
        };
      });
      // Read in one go between two frames: the page records at each swap.
      checkEqual(seen.times.length, seen.swapped, "one frame time a frame");
      checkEqual([seen.times.reduce((a, b) => a + b, 0), seen.times.reduce((a, b) => a + b * b, 0)],
        [seen.sum, seen.squares], "their sum and sum of squares");
      check(seen.times.slice(-10).every((t) => t === 0), `the frozen clock's frames are 0 ms: ${seen.times.slice(-10)}`);
      check(seen.times.slice(5, 80).some((t) => t > 0), "the running clock's are not");
    })],

  ["This board = pegdrop-sim --board-only for the page's frame times, to the last printed digit; ready when the panel opens", () =>
    withViewport(desk, async (page) => {
      await answer(page, "No");
      // Computed in the background from the first frames on: the panel shows it when opened.
      await waitFor("this board's shares", async () => (await thisBoard(page)).board, 30000);
      // Known before the panel opens, the column is there once the click that
      // opens it has been handled (this listener runs after the page's own):
      // at once, however slow the machine.
      await page.evaluate(() => {
        document.getElementById("show-numbers").addEventListener("click", () => {
          window.columnAtOpening = [...document.querySelectorAll("#numbers tbody tr")].map((tr) => tr.children[3].textContent);
        }, { once: true });
      });
      const opened = Date.now();
      await page.click("#show-numbers");
      const rows = await waitFor("the column", async () => {
        const r = await tableRows(page);
        return r.length === 7 && r.every((cells) => /%$/.test(cells[3])) ? r : null;
      }, 20000);
      console.log(`    the column ${Date.now() - opened} ms after the click was sent`);
      const atOpening = await page.evaluate(() => window.columnAtOpening);
      check(atOpening.length === 7 && atOpening.every((cell) => /%$/.test(cell)), `the column as the panel opened: ${atOpening}`);
      const { board, boardTimes } = await thisBoard(page);
      checkEqual(boardTimes.length, board.frames, "the frame times it is for");
      // The drawn program places its balls with the C library's generator.
      const text = await simWithTimes(boardTimes, ["--board-only", "--generator", "crt"]);
      const printed = text.split("\n").filter((l) => /^\s+\d\s+-?\d+\s+-?\d+\s+[\d.]+%/.test(l)).map((l) => l.trim().split(/\s+/)[3]);
      checkEqual(rows.map((r) => r[3]), printed, `this board for ${boardTimes.length} frame times (${board.sampled ? "sampled" : "exact"})`);
      const line = await page.$eval("#numbers .numbers-rate", (e) => e.textContent);
      check(/about \d+ frames a second/.test(line), `the frame rate shown: ${line}`);
      check(line.includes(`first ${boardTimes.length.toLocaleString("en")} frame times`), `which frames: ${line}`);
      // The counts against this board's 95 % ranges: marked exactly where outside.
      await waitFor("balls counted", async () => (await state(page)).captured >= 5, 30000);
      await page.evaluate(() => Module._pegdropTestFreezeClock());
      await sleep(600);
      // The rows and their marks read at once: this board's shares (and so the
      // ranges) may be followed further between two readings.
      const { held, marked } = await page.$$eval("#numbers tbody tr", (trs) => ({
        held: trs.map((tr) => [...tr.children].map((td) => td.textContent)),
        marked: trs.map((tr) => !!tr.querySelector(".outside")),
      }));
      held.forEach((cells, k) => {
        const count = Number(cells[1].replace(/[^\d]/g, ""));
        const [low, high] = cells[4].split("–").map(Number);
        checkEqual(marked[k], count < low || count > high, `bin ${k}: ${count} in ${low}–${high}`);
      });
      // The middle share this board has at this run's frame times (about 42 % at 60 fps, more at fewer).
      const sentences = await waitFor("the ideal board's sentence for this board", async () => {
        const seen = await page.evaluate(() => ({ middle: pegdropPage.thisBoard().board.shares[3],
          ideal: document.querySelector("#numbers .numbers-ideal").textContent,
          why: document.querySelector("#numbers .numbers-why").textContent }));
        const said = "The ideal board would put 31% in the middle; this board's balls roll from peg to peg, " +
          `so it puts ${(100 * seen.middle).toFixed(0)}% there.`;
        return seen.ideal === said ? [seen.ideal, seen.why] : null;
      }, 20000);
      check(Number(sentences[0].match(/puts (\d+)% there/)[1]) > 31, sentences[0]);
      check(/8 rows of pegs/.test(sentences[1]) && !/six rows/.test(sentences[1]), sentences[1]);
      await waitFor("the test sentence", async () => /^Is our sample what this board gives\?/
        .test(await page.$eval("#numbers .numbers-test", (e) => e.textContent)), 5000);
      await shoot(page, "this-board");
    })],

  ["30 quick boards of 100 = pegdrop-sim --seed S --runs 30 --balls 100 at the page's frame times; kept, in the CSV", () =>
    withViewport(desk, async (page) => {
      await answer(page, "No");
      await waitFor("this board's shares", async () => (await thisBoard(page)).board, 30000);
      await page.click("#show-numbers");
      await page.select("#quick-set", "0");
      await page.click("#quick-seed", { clickCount: 3 });
      await page.type("#quick-seed", "4242");
      await page.click("#quick-run");
      await waitFor("the boards", async () => (await thisBoard(page)).quick?.done, 30000);
      const { quick, samples } = await thisBoard(page);
      const times = (await page.evaluate(() => pegdropPage.frameTimes())).slice(0, quick.frames);
      const lines = (await simWithTimes(times, ["--seed", "4242", "--runs", "30", "--balls", "100", "--format", "jsonl"]))
        .trim().split("\n").map((l) => JSON.parse(l)).filter((l) => l.run !== undefined);
      checkEqual(quick.boards.map((b) => [b.run, b.seed, b.counts]), lines.map((l) => [l.run, l.seed, l.bins.map((x) => x.count)]),
        `the boards at ${times.length} frame times`);
      // Beside them, this board for their generator (the common one) at the frame times it is known for.
      const withBoard = await waitFor("this board for the quick boards", async () => (await thisBoard(page)).quick?.board, 30000);
      const boardTimes = (await page.evaluate(() => pegdropPage.frameTimes())).slice(0, withBoard.frames);
      const common = JSON.parse(await simWithTimes(boardTimes, ["--board-only", "--generator", "common", "--format", "json"])).boards[0];
      checkEqual(withBoard.shares, common.shares, `this board for the common generator at ${boardTimes.length} frame times`);
      await waitFor("the status", () => page.$eval("#quick-status", (e) => /done/.test(e.textContent)), 2000);
      checkEqual(await page.$eval("#quick-seed", (e) => e.value), "4272", "the next first seed");
      const status = await page.$eval("#quick-status", (e) => e.textContent);
      check(status.includes("seeds 4242 to 4271"), `the seeds shown: ${status}`);
      // The panel is written at most every quarter second: the charts follow the end.
      await waitFor("the charts", () => page.$$eval("#quick-result path.dots", (d) => d.length > 0), 2000);
      const moves = (selector) => page.$eval(selector, (e) => e.getAttribute("d").split("M").length - 1);
      checkEqual(await moves("#quick-result path.dots"), 30 * 7, "a dot per board and bin");
      checkEqual(await moves("#quick-result path.walks"), 30, "a line per board in the funnel");
      checkEqual(samples.map((s) => [s.kind, s.seed, s.boards.length]), [["quick", 4242, 30]], "kept");
      const csv = (await page.evaluate(() => pegdropPage.samplesCsv())).trim().split("\n");
      const header = csv[0].split(",");
      const quickRows = csv.slice(1).map((l) => Object.fromEntries(l.split(",").map((v, i) => [header[i], v])))
        .filter((r) => r.kind === "quick");
      checkEqual(quickRows.length, 30 * 7, "a row per board and bin");
      checkEqual(quickRows.filter((r) => r.bin === "3").map((r) => Number(r.count)), lines.map((l) => l.bins[3].count), "the counts");
      check(quickRows.every((r) => r.share.replace(/^0\.0*|\./g, "").length <= 6 && r.date && r.frames_per_second && r.seed),
        "six significant digits, a date, the frame rate, the seed");
      // The results as a person looks at them: the page, and the section whole.
      await shoot(page, "quick-30x100");
      if (process.env.PEGDROP_SHOTS) {
        await (await page.$("#quick")).screenshot({ path: path.join(process.env.PEGDROP_SHOTS, "page-quick-30x100-section.png") });
      }
    })],

  ["the drawn program never waits for the workers", () =>
    withViewport(desk, async (page) => {
      await answer(page, "No");
      await page.click("#show-numbers");
      // Frame gaps seen by the page itself while the workers compute this
      // board's shares (seconds of work) and run 10 boards of 1,000.
      await page.evaluate(() => {
        window.gaps = { longest: 0, last: performance.now(), frames: 0 };
        const step = (t) => {
          gaps.longest = Math.max(gaps.longest, t - gaps.last);
          gaps.last = t;
          gaps.frames++;
          requestAnimationFrame(step);
        };
        requestAnimationFrame(step);
      });
      await page.select("#quick-set", "1");
      await page.click("#quick-run");
      await waitFor("the boards", async () => (await thisBoard(page)).quick?.done, 30000);
      await waitFor("this board's shares", async () => (await thisBoard(page)).board, 30000);
      const gaps = await page.evaluate(() => window.gaps);
      // A computation on the page's thread would hold a frame for its whole
      // length (this board's shares take seconds); a loaded machine's gaps
      // stay well under 1 s.
      check(gaps.longest < 1000, `a frame waited ${gaps.longest.toFixed(0)} ms (${gaps.frames} frames)`);
      console.log(`    longest frame gap ${gaps.longest.toFixed(1)} ms over ${gaps.frames} frames`);
      checkEqual(await page.$eval("#quick-run", (b) => b.disabled), false, "ready again");
    })],

  ["the samples are kept across Start again, and the one CSV holds them all", () =>
    withViewport(desk, async (page) => {
      await answer(page, "No");
      await waitFor("balls counted", async () => (await state(page)).captured >= 5, 30000);
      await page.evaluate(() => Module._pegdropTestFreezeClock());
      await page.keyboard.press("Escape");
      await waitFor("the end page", async () => (await state(page)).endText);
      const ended = await thisBoard(page);
      checkEqual(ended.samples.map((s) => [s.kind, s.label]), [["run", "Run 1"]], "the run kept");
      // Start again loads the page anew: its new document is waited for, not the old one asked.
      await Promise.all([page.waitForNavigation({ waitUntil: "load" }), page.click("#again")]);
      await answer(page, "No");
      await page.click("#show-numbers");
      const list = await page.$eval("#samples-list", (e) => e.textContent);
      check(list.includes("Run 1:"), `the list after Start again: ${list}`);
      const csv = (await page.evaluate(() => pegdropPage.samplesCsv())).trim().split("\n");
      checkEqual(csv.slice(1, 8).map((l) => l.split(",")[1]), new Array(7).fill("run"), "the first run's rows");
      checkEqual(Number(csv[1].split(",")[13]), ended.samples[0].boards[0].counts.reduce((a, b) => a + b, 0), "its balls");
    })],
]);
} finally {
  server.close(); // else its open socket keeps the process from ending
}
