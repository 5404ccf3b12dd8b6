// Benchmark (not a test): the page's frame rate, uncapped, with a fixed pool
// of 0, 70 and 500 balls (frames of 0 ms: the same pool drawn every frame),
// against its floors and the native build's (pegdrop-framebench, the same
// pools), in interleaved repeats; the bytes uploaded and the program's own
// time a frame; and the page's load to its box and to its first frame.
// A floor is one frame's WebGL calls replayed with nothing behind them
// (bench/page/replay.cpp in the test page): the frame as the GL layer draws
// it, the frame with every run of copies instanced, with every run staged,
// and the staged frame as its single batch (one upload and one draw per
// state change, replay.h). The page is compared with the best of them, each
// measured in the same run.
//   node bench/page/bench.mjs WEB-DIR NATIVE-FRAMEBENCH [REPEATS] [--throttle RATE] [--balls N,...]
//     [--hide-instancing] [--instanced-run VERTICES]
// --hide-instancing: the browser's ANGLE_instanced_arrays hidden from the
// page, so the GL layer draws staged (the floor then replays staged calls).
// --instanced-run: the GL layer instances runs of copies from VERTICES on
// (0: every run; a huge number: none), instead of its own threshold.
// --throttle slows the page's CPU RATE times (a slow tablet with a real GPU:
// CDP's Emulation.setCPUThrottlingRate); NATIVE-FRAMEBENCH may be "-" (none).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { answerBox, launch, newPage, serve, setPageHidden, sleep, state, waitFor } from "../../tests/web/lib.mjs";
import { hideInstancing } from "./hide.mjs";

const positional = [];
const options = { throttle: 1, balls: "0,70,500", hideInstancing: false, instancedRun: "" };
for (let i = 2; i < process.argv.length; ++i) {
  const a = process.argv[i];
  if (a === "--hide-instancing") options.hideInstancing = true;
  else if (a === "--throttle" || a === "--balls") options[a.slice(2)] = process.argv[++i];
  else if (a === "--instanced-run") options.instancedRun = process.argv[++i];
  else positional.push(a);
}
const [webDir, framebench, repeatsArg] = positional;
const repeats = Number(repeatsArg || 5);
const throttle = Number(options.throttle);
const loads = options.balls.split(",").map(Number);
const haveNative = framebench && framebench !== "-";
const Uncapped = ["--disable-gpu-vsync", "--disable-frame-rate-limit"];
const server = await serve(path.resolve(webDir));

// A new tab with the page, its box answered No and `frames` frames drawn;
// the times to the box and from the answer to the first frame.
async function answeredPage(browser, frames) {
  const page = await newPage(browser);
  if (options.hideInstancing) await hideInstancing(page);
  await page.goto(`${server.url}/pegdrop-test.html`);
  await answerBox(page, "No");
  // The program's own 800 x 600 pixels, as the native build draws them.
  await page.evaluate(() => pegdropPage.setWidest("asked"));
  await waitFor("frames", async () => (await state(page)).frames > frames);
  const times = await page.evaluate(() => ({
    box: pegdropPage.boxShownAt, first: pegdropPage.firstFrameAt - pegdropPage.answeredAt,
  }));
  return { page, times };
}

// Navigation to the box and the answer to the first frame, in the full
// browser (Debian's chromium) when it is there.
const FullChromium = "/usr/bin/chromium";
async function fullBrowserLoad() {
  const { browser, close } = await launch([], { executable: FullChromium });
  try {
    return (await answeredPage(browser, 1)).times;
  } finally {
    await close();
  }
}

async function pageRun(balls) {
  const { browser, close } = await launch(Uncapped, { width: 1280, height: 860 });
  try {
    const { page, times } = await answeredPage(browser, 10);
    if (throttle !== 1) {
      const cdp = await page.target().createCDPSession();
      await cdp.send("Emulation.setCPUThrottlingRate", { rate: throttle });
    }
    if (options.instancedRun !== "") await page.evaluate((v) => Module._pegdropTestInstancedRun(v), Number(options.instancedRun));
    await page.evaluate((n) => Module._pegdropTestFixScene(n), balls);
    await sleep(1000);
    const count = () => page.evaluate(() => [pegdropPage.frames, performance.now()]);
    // The program's own time in a frame: from the browser's frame to the next swap.
    await page.evaluate(() => {
      const next = pegdropPage.nextFrame;
      window.benchWork = { total: 0, frames: 0, resumed: performance.now() };
      pegdropPage.nextFrame = () => {
        benchWork.total += performance.now() - benchWork.resumed;
        benchWork.frames++;
        return next().then(() => { benchWork.resumed = performance.now(); });
      };
    });
    const [f0, t0] = await count();
    await sleep(3000);
    const [f1, t1] = await count();
    const work = await page.evaluate(() => benchWork.total / benchWork.frames);
    const result = {
      fps: ((f1 - f0) * 1000) / (t1 - t0), toBox: times.box, toFirstFrame: times.first,
      bytes: await page.evaluate(() => Module._pegdropTestFrameBytes()), work,
      floor: NaN, instanced: NaN, staged: NaN, single: NaN,
    };
    if (await page.evaluate(() => Module._pegdropTestDraws())) {
      result.floor = await floorRun(page);
      // The same frame with every run instanced, then every run staged (where
      // the page has instancing: without it both are the staged frame).
      if (!options.hideInstancing) {
        for (const [kind, vertices] of [["instanced", 0], ["staged", 1 << 30]]) {
          await page.evaluate((v) => Module._pegdropTestInstancedRun(v), vertices);
          await sleep(100);
          result[kind] = await floorRun(page);
        }
      } else {
        result.staged = result.floor;
      }
      result.single = await floorRun(page, true); // the staged frame captured last
    }
    return result;
  } finally {
    await close();
  }
}

// The same frame's WebGL calls replayed with nothing behind them, while the
// program waits in a page it believes hidden; single: the frame captured
// before as its single batch (NaN where it has none).
async function floorRun(page, single = false) {
  if (!single) {
    await page.evaluate(() => Module._pegdropTestCaptureFrame());
    try {
      await waitFor("a captured frame", () => page.evaluate(() => Module._pegdropTestFrameCaptured()), 2000);
    } catch {
      return NaN; // the GL layer captures no frame (yet): no floor
    }
  }
  await setPageHidden(page, true);
  await sleep(200);
  if (single && !(await page.evaluate(() => Module._pegdropTestReplaySingleBatch()))) {
    await setPageHidden(page, false);
    return NaN;
  }
  const fps = await page.evaluate((single) => new Promise((resolve) => {
    let n = 0;
    const start = performance.now();
    const step = () => {
      if (single) Module._pegdropTestReplaySingleBatch();
      else Module._pegdropTestReplayFrame();
      n++;
      if (performance.now() - start < 3000) requestAnimationFrame(step);
      else resolve((n * 1000) / (performance.now() - start));
    };
    requestAnimationFrame(step);
  }), single);
  await setPageHidden(page, false);
  return fps;
}

function nativeRun(balls) {
  if (!haveNative) return NaN;
  const out = execFileSync(framebench, ["--repeats", "1", "--settle", "0", String(balls)], { encoding: "utf8" });
  const line = out.split("\n").find((l) => l.startsWith(`load ${balls} balls`));
  return Number(line.match(/ fps ([0-9.]+)/)[1]);
}

const stats = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return { min: sorted[0], median: sorted[Math.floor(sorted.length / 2)], max: sorted[sorted.length - 1] };
};
const web = Object.fromEntries(loads.map((n) => [n, []]));
const floor = Object.fromEntries(loads.map((n) => [n, []]));
const instancedFloor = Object.fromEntries(loads.map((n) => [n, []]));
const stagedFloor = Object.fromEntries(loads.map((n) => [n, []]));
const singleFloor = Object.fromEntries(loads.map((n) => [n, []]));
const bestFloor = Object.fromEntries(loads.map((n) => [n, []]));
const bytes = Object.fromEntries(loads.map((n) => [n, []]));
const work = Object.fromEntries(loads.map((n) => [n, []]));
const native = Object.fromEntries(loads.map((n) => [n, []]));
const toBox = [];
const toFirst = [];
const fullToBox = [];
const fullToFirst = [];
const haveFullBrowser = fs.existsSync(FullChromium);
for (let r = 0; r < repeats; ++r) {
  if (haveFullBrowser) {
    const load = await fullBrowserLoad();
    fullToBox.push(load.box);
    fullToFirst.push(load.first);
  }
  for (const balls of loads) {
    const webFirst = r % 2 === 0;
    if (!webFirst) native[balls].push(nativeRun(balls));
    const run = await pageRun(balls);
    web[balls].push(run.fps);
    floor[balls].push(run.floor);
    instancedFloor[balls].push(run.instanced);
    stagedFloor[balls].push(run.staged);
    singleFloor[balls].push(run.single);
    const floors = [run.floor, run.instanced, run.staged, run.single].filter((x) => !Number.isNaN(x));
    bestFloor[balls].push(floors.length ? Math.max(...floors) : NaN);
    bytes[balls].push(run.bytes);
    work[balls].push(run.work);
    toBox.push(run.toBox);
    toFirst.push(run.toFirstFrame);
    if (webFirst) native[balls].push(nativeRun(balls));
  }
}
server.close();
const f = (x) => (x < 10 ? x.toFixed(2) : x.toFixed(1));
const mmm = (s) => `${f(s.min)} / ${f(s.median)} / ${f(s.max)}`;
if (throttle !== 1) console.log(`CPU throttled ${throttle}x; ${repeats} repeats; min / median / max`);
console.log(`| balls | page fps | floor fps (its own calls) | instanced floor | staged floor | single-batch floor | page / floor | page / best floor | native fps | page / native | bytes uploaded a frame | program ms a frame |`);
console.log(`|---|---|---|---|---|---|---|---|---|---|---|---|`);
for (const balls of loads) {
  const w = stats(web[balls]);
  const n = stats(native[balls]);
  // Each repeat's page against its own run's floor, then min / median / max.
  const ratio = (a, b) => stats(a.map((x, i) => x / b[i]));
  console.log(`| ${balls} | ${mmm(w)} | ${mmm(stats(floor[balls]))} | ${mmm(stats(instancedFloor[balls]))} | ` +
    `${mmm(stats(stagedFloor[balls]))} | ${mmm(stats(singleFloor[balls]))} | ${mmm(ratio(web[balls], floor[balls]))} | ` +
    `${mmm(ratio(web[balls], bestFloor[balls]))} | ${mmm(n)} | ` +
    `${(w.median / n.median).toFixed(2)} | ${mmm(stats(bytes[balls]))} | ${mmm(stats(work[balls]))} |`);
}
const b = stats(toBox);
const ff = stats(toFirst);
console.log(`page load to the box: ${f(b.min)} / ${f(b.median)} / ${f(b.max)} ms; answer to the first frame: ${f(ff.min)} / ${f(ff.median)} / ${f(ff.max)} ms`);
if (haveFullBrowser) {
  const fb = stats(fullToBox);
  const fff = stats(fullToFirst);
  console.log(`full Chromium: page load to the box: ${f(fb.min)} / ${f(fb.median)} / ${f(fb.max)} ms; answer to the first frame: ${f(fff.min)} / ${f(fff.median)} / ${f(fff.max)} ms`);
}
