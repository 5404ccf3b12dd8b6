// The page's workers (page/workers) in headless Chromium against the native
// runner: this board's distribution for a frame-time list, a sample's test
// against it and quick boards are the runner's own, to the bit.
//   node worker.test.mjs [CASE-PATTERN]   (PEGDROP_WEB_DIR, PEGDROP_SIM)
import { execFile } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { packedWasm } from "../../page/build/page.mjs";
import { check, checkEqual, launch, newPage, runCases, serve } from "./lib.mjs";

const webDir = path.resolve(process.env.PEGDROP_WEB_DIR || path.join(import.meta.dirname, "../../build-web"));
const runner = process.env.PEGDROP_SIM;
if (!runner) throw new Error("no runner: PEGDROP_SIM names the native pegdrop-sim");
const root = path.resolve(import.meta.dirname, "../..");
const server = await serve(webDir, root);

const sim = async (args) =>
  (await promisify(execFile)(runner, args, { encoding: "utf8", maxBuffer: 1 << 26 })).stdout;

// Frame times on the runner's command line, long lists through a file.
async function withTimes(times, body) {
  if (times.length <= 50) return body(["--frame-ms-list", times.join(",")]);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "pegdrop-worker-test-"));
  try {
    const file = path.join(folder, "times.txt");
    fs.writeFileSync(file, times.join("\n") + "\n");
    return await body(["--frame-ms-file", file]);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// A blank page on the server with the workers started from the built files,
// the wasm packed as the page's build packs it.
const packed = packedWasm(fs.readFileSync(path.join(webDir, "pegdrop-worker.wasm")));
async function withWorkers(body) {
  const { browser, close } = await launch();
  try {
    const page = await newPage(browser);
    await page.goto(`${server.url}/tests/web/frame.html`);
    await page.evaluate(async (wasm) => {
      const { startWorkers } = await import("/page/workers/client.mjs");
      const text = async (url) => (await fetch(url)).text();
      const script = await text("/page/workers/board.js");
      window.workers = startWorkers(script, wasm);
    }, packed);
    await body(page);
  } finally {
    await close();
  }
}

// For the drawn program's generator (the C library's: crt) unless the quick boards' (common).
const boardCase = (times, generator = "crt") => async () => withWorkers(async (page) => {
  const shown = await page.evaluate((t, common) => workers.board(t, { common }), times, generator === "common");
  const native = await withTimes(times, async (args) =>
    JSON.parse(await sim(["--board-only", "--generator", generator, "--format", "json", ...args])).boards[0]);
  checkEqual(shown.available, native.available, "available");
  if (!native.available) {
    checkEqual(shown.unavailable, native.unavailable, "why not");
    return;
  }
  checkEqual(shown.shares, native.shares, `shares at ${times.slice(0, 8)}`);
  for (const [mine, theirs] of [["mean", "mean"], ["sd", "sd"], ["lostShare", "lost_share"],
    ["branchedShare", "branched_share"], ["evenSlotShare", "even_slot_share"], ["shareError", "share_error"],
    ["phases", "phases"], ["sampled", "sampled"], ["binError", "share_errors"]]) {
    checkEqual(shown[mine], native[theirs], mine);
  }
  if (native.sampled) checkEqual([shown.passes, shown.sampleSeed], [native.passes, native.sample_seed], "the sample");
});

// A run's counts tested in the worker against this board's shares as the runner's report tests them.
const fitCase = (seed, balls) => async () => withWorkers(async (page) => {
  const run = JSON.parse(await sim(["--seed", String(seed), "--balls", String(balls), "--format", "json"]));
  const counts = run.bins.map((b) => b.count);
  const shares = run.bins.map((b) => b.board_share);
  const fit = await page.evaluate((c, s) => workers.fit(c, s), counts, shares);
  for (const [mine, theirs] of [["chi2", "board_chi2"], ["g", "board_g"], ["dof", "board_dof"], ["p", "board_p"],
    ["log10P", "board_log10_p"], ["gP", "board_g_p"], ["gLog10P", "board_g_log10_p"], ["rough", "board_rough"]]) {
    checkEqual(fit[mine], run[theirs], `${mine} of seed ${seed}`);
  }
});

// Quick boards in the worker = pegdrop-sim --seed S --runs B --balls N, board for board.
const quickCase = (seed, runs, balls, times, every = 0) => async () => withWorkers(async (page) => {
  const boards = await page.evaluate(async (q) => {
    const seen = [];
    const complete = await workers.quick(q, (b) => seen.push(b));
    return { complete, seen };
  }, { seed, runs, balls, times, every });
  checkEqual(boards.complete, true, "all ran");
  const lines = await withTimes(times, async (args) => (await sim(["--seed", String(seed), "--runs", String(runs),
    "--balls", String(balls), ...(every ? ["--every", String(every)] : []), "--format", "jsonl", ...args])).trim().split("\n").map((l) => JSON.parse(l)));
  const native = lines.filter((l) => l.run !== undefined);
  checkEqual(boards.seen.length, native.length, "boards");
  boards.seen.forEach((b, i) => {
    const n = native[i];
    checkEqual([b.number, b.seed, b.counts, b.frames, b.frameSeconds, b.released, b.inFlight],
      [n.run, n.seed, n.bins.map((x) => x.count), n.frames, n.frame_seconds, n.balls_released, n.balls_in_flight],
      `board ${i + 1}`);
    checkEqual(b.series, (n.series || []).map((p) => ({ balls: p.balls, counts: p.counts })), `board ${i + 1}'s series`);
  });
});

// A stop ends quick boards at once; the next study runs whole on a new worker.
const stopCase = async () => withWorkers(async (page) => {
  const result = await page.evaluate(async () => {
    let seen = 0;
    const stopped = workers.quick({ seed: 1, runs: 1000, balls: 1000, times: [16] }, () => { seen++; });
    await new Promise((r) => setTimeout(r, 300));
    workers.stopQuick();
    const first = await stopped;
    const again = [];
    const second = await workers.quick({ seed: 9, runs: 3, balls: 50, times: [16] }, (b) => again.push(b.seed));
    return { first, seen, second, again };
  });
  checkEqual([result.first, result.second, result.again], [false, true, [9, 10, 11]], "stopped, then run anew");
  check(result.seen < 1000, `stopped before the end: ${result.seen} boards`);
});

await runCases([
  ["a sample against this board: chi-square, G and p = the runner's report (seed 3, 200 balls)", fitCase(3, 200)],
  ["a sample against this board: the runner's report (seed 8, 20 balls)", fitCase(8, 20)],
  ["30 quick boards of 100 = --runs 30 --balls 100 --every 10", quickCase(41, 30, 100, [16], 10)],
  ["quick boards at a run's jittered frame times = --runs with the same list", quickCase(7, 3, 300,
    Array.from({ length: 600 }, (_, i) => (i % 37 === 5 ? 33 : i % 3 === 0 ? 16 : 17)))],
  ["a stop ends quick boards at once", stopCase],
  ["this board at 16 ms = --board-only --generator crt", boardCase([16])],
  ["this board at 16 ms for the quick boards' generator = --board-only --generator common", boardCase([16], "common")],
  ["this board at 17, 17, 16 in turn = --board-only", boardCase([17, 17, 16])],
  ["this board at 33 ms = --board-only", boardCase([33])],
  ["jittered frame times, sampled = --board-only", boardCase([16, 17, 16, 17, 17, 33, 16, 17, 17, 16, 16, 17])],
  ["a list no ball falls at says why, as the runner does", boardCase([0, 0])],
]);
server.close();
