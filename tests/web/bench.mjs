// Benchmark (not a test): the page's frame rate, uncapped, with a fixed pool
// of 0, 70 and 500 balls (frames of 0 ms: the same pool drawn every frame),
// against the native build's (pegdrop-framebench, the same pools), in
// interleaved repeats; and the page's load to its box and to its first frame.
//   node bench.mjs WEB-DIR NATIVE-FRAMEBENCH [REPEATS]
import { execFileSync } from "node:child_process";
import path from "node:path";
import { answerBox, launch, newPage, serve, sleep, state, waitFor } from "./lib.mjs";

const [webDir, framebench, repeatsArg] = process.argv.slice(2);
const repeats = Number(repeatsArg || 5);
const loads = [0, 70, 500];
const Uncapped = ["--disable-gpu-vsync", "--disable-frame-rate-limit"];
const server = await serve(path.resolve(webDir));

async function pageRun(balls) {
  const { browser, close } = await launch(Uncapped);
  try {
    const page = await newPage(browser);
    await page.goto(`${server.url}/pegdrop-test.html`);
    await answerBox(page, "No");
    await waitFor("frames", async () => (await state(page)).frames > 10);
    const times = await page.evaluate(() => ({
      box: pegdropPage.boxShownAt, answer: pegdropPage.answeredAt, first: pegdropPage.firstFrameAt,
    }));
    await page.evaluate((n) => Module._pegdropTestFixScene(n), balls);
    await sleep(1000);
    const count = () => page.evaluate(() => [pegdropPage.frames, performance.now()]);
    const [f0, t0] = await count();
    await sleep(3000);
    const [f1, t1] = await count();
    return { fps: ((f1 - f0) * 1000) / (t1 - t0), toBox: times.box, toFirstFrame: times.first - times.answer };
  } finally {
    await close();
  }
}

function nativeRun(balls) {
  const out = execFileSync(framebench, ["--repeats", "1", "--settle", "0", String(balls)], { encoding: "utf8" });
  const line = out.split("\n").find((l) => l.startsWith(`load ${balls} balls`));
  return Number(line.match(/ fps ([0-9.]+)/)[1]);
}

const stats = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return { min: sorted[0], median: sorted[Math.floor(sorted.length / 2)], max: sorted[sorted.length - 1] };
};
const web = Object.fromEntries(loads.map((n) => [n, []]));
const native = Object.fromEntries(loads.map((n) => [n, []]));
const toBox = [];
const toFirst = [];
for (let r = 0; r < repeats; ++r) {
  for (const balls of loads) {
    const webFirst = r % 2 === 0;
    if (!webFirst) native[balls].push(nativeRun(balls));
    const run = await pageRun(balls);
    web[balls].push(run.fps);
    toBox.push(run.toBox);
    toFirst.push(run.toFirstFrame);
    if (webFirst) native[balls].push(nativeRun(balls));
  }
}
server.close();
const f = (x) => x.toFixed(1);
console.log(`| balls | page fps min / median / max | native fps min / median / max | page / native (median) |`);
console.log(`|---|---|---|---|`);
for (const balls of loads) {
  const w = stats(web[balls]);
  const n = stats(native[balls]);
  console.log(`| ${balls} | ${f(w.min)} / ${f(w.median)} / ${f(w.max)} | ${f(n.min)} / ${f(n.median)} / ${f(n.max)} | ${(w.median / n.median).toFixed(2)} |`);
}
const b = stats(toBox);
const ff = stats(toFirst);
console.log(`page load to the box: ${f(b.min)} / ${f(b.median)} / ${f(b.max)} ms; answer to the first frame: ${f(ff.min)} / ${f(ff.median)} / ${f(ff.max)} ms`);
