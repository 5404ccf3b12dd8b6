// Benchmark (not a test): the page's own time a frame while it teaches, at
// 500 balls, under a CPU RATE times slower (CDP's Emulation.setCPUThrottlingRate),
// with the numbers panel and its chart open and quick boards running one set
// after another: the program's time a frame (the browser's frame to the next
// swap), the page's own work (its timers and the workers' answers) a frame,
// and the longest single piece of it. The page's own work is also given per
// second and per frame at 60 frames a second: in the headless browser the
// frame rate is software WebGL's, a tenth of a tablet's with a GPU, and the
// page's work a frame grows as frames slow down, whoever slows them.
//   node bench/page/numbers.mjs WEB-DIR [RATE] [SECONDS] [SET]   (SET: 0 = 30 x 100, 1 = 10 x 1,000, 2 = 1 x 10,000)
import path from "node:path";
import { answerBox, launch, newPage, serve, sleep, waitFor } from "../../tests/web/lib.mjs";

const [webDir, rateArg, secondsArg, setArg] = process.argv.slice(2);
const rate = Number(rateArg || 6);
const seconds = Number(secondsArg || 5);
const server = await serve(path.resolve(webDir));
const { browser, close } = await launch([]);
try {
  const page = await newPage(browser);
  await page.goto(`${server.url}/pegdrop-test.html`);
  await answerBox(page, "No");
  await waitFor("this board's shares", () => page.evaluate(() => !!pegdropPage.thisBoard().board), 30000);
  await page.evaluate(() => Module._pegdropTestFixScene(500));
  await page.click("#show-numbers");
  await page.select("#quick-set", setArg || "0");
  const cdp = await page.target().createCDPSession();
  await cdp.send("Emulation.setCPUThrottlingRate", { rate });
  await page.evaluate(() => {
    const next = pegdropPage.nextFrame;
    window.benchWork = { program: [], resumed: performance.now(), sets: 0 };
    pegdropPage.nextFrame = () => {
      benchWork.program.push(performance.now() - benchWork.resumed);
      return next().then(() => { benchWork.resumed = performance.now(); });
    };
    // Quick boards, one set after another, with a counts change each time (the panel is written again).
    const again = () => {
      const q = pegdropPage.thisBoard().quick;
      if (!q || q.done) {
        benchWork.sets++;
        document.getElementById("show-ideal").click();
        document.getElementById("quick-run").click();
      }
    };
    benchWork.timer = setInterval(again, 100);
  });
  await sleep(1000);
  const before = await page.evaluate(() => ({ own: pegdropPage.ownWork(), frames: pegdropPage.frames, n: benchWork.program.length, at: performance.now() }));
  await sleep(seconds * 1000);
  const after = await page.evaluate(() => ({ own: pegdropPage.ownWork(), frames: pegdropPage.frames, program: benchWork.program, sets: benchWork.sets,
    at: performance.now() }));
  const program = after.program.slice(before.n).sort((a, b) => a - b);
  const frames = after.frames - before.frames;
  const median = program[Math.floor(program.length / 2)];
  const p95 = program[Math.floor(program.length * 0.95)];
  console.log(`CPU ${rate}x slower, 500 balls, panel and chart open, quick boards running (${after.sets} sets so far):`);
  console.log(`  ${frames} frames in ${seconds} s; the program's time a frame: median ${median.toFixed(2)} ms, 95th percentile ${p95.toFixed(2)} ms`);
  const own = after.own.total - before.own.total;
  const perSecond = own / ((after.at - before.at) / 1000);
  console.log(`  the page's own work: ${(own / frames).toFixed(3)} ms a frame at these ${(frames / seconds).toFixed(1)} fps; ` +
    `${perSecond.toFixed(1)} ms a second, ${(perSecond / 60).toFixed(3)} ms a frame at 60 fps; ` +
    `longest piece ${after.own.longest.toFixed(2)} ms (${after.own.count - before.own.count} pieces)`);
} finally {
  await close();
  server.close();
}
