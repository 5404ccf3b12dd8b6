// Diagnostic (not a test): the page's live WebGL stream beside the benchmark
// floor's replay of one captured frame, call by call, and three frame rates in
// interleaved rounds: the live page; the floor; and the program running its
// whole frame with its own WebGL calls dropped and the floor's replay issued
// in their place at its swap (so the program's CPU work and pacing stay, only
// the calls change).
//   node bench/page/glstream.mjs WEB-DIR [BALLS] [ROUNDS] [--hide-instancing]
import path from "node:path";
import { answerBox, launch, newPage, serve, setPageHidden, sleep, state, waitFor } from "../../tests/web/lib.mjs";
import { hideInstancing } from "./hide.mjs";

const args = process.argv.slice(2);
const hidden = args.includes("--hide-instancing");
const [webDir, ballsArg, roundsArg] = args.filter((a) => a !== "--hide-instancing");
const balls = Number(ballsArg || 70);
const rounds = Number(roundsArg || 5);
const server = await serve(path.resolve(webDir));
const { browser, close } = await launch(["--disable-gpu-vsync", "--disable-frame-rate-limit"]);

// Installed before the page's script: every WebGL call is counted (with the
// bytes of its data) and can be dropped unless the floor's replay makes it.
function instrument() {
  window.glStream = { counts: {}, dropLive: false, replaying: false };
  // The context's calls and ANGLE_instanced_arrays' (its draws and divisors).
  const wrap = (P) => {
    for (const name of Object.getOwnPropertyNames(P)) {
      const d = Object.getOwnPropertyDescriptor(P, name);
      if (typeof d.value !== "function" || name === "constructor") continue;
      const call = d.value;
      P[name] = function (...args) {
        const s = glStream;
        if (s.dropLive && !s.replaying) return undefined;
        const key = name.startsWith("buffer") ? `${name}(${args[0] === 0x8892 ? "ARRAY" : "ELEMENT"})` : name;
        const c = s.counts[key] || (s.counts[key] = { calls: 0, bytes: 0 });
        c.calls++;
        for (const a of args) if (ArrayBuffer.isView(a)) c.bytes += a.byteLength;
        return call.apply(this, args);
      };
    }
  };
  wrap(WebGLRenderingContext.prototype);
  const getExtension = WebGLRenderingContext.prototype.getExtension;
  const wrapped = new Set();
  WebGLRenderingContext.prototype.getExtension = function (name) {
    const ext = getExtension.call(this, name);
    const P = ext && Object.getPrototypeOf(ext);
    if (name === "ANGLE_instanced_arrays" && P && !wrapped.has(P)) {
      wrapped.add(P);
      wrap(P);
    }
    return ext;
  };
}

const page = await newPage(browser);
await page.evaluateOnNewDocument(instrument);
if (hidden) await hideInstancing(page);
await page.goto(`${server.url}/pegdrop-test.html`);
await answerBox(page, "No");
await waitFor("frames", async () => (await state(page)).frames > 10);
await page.evaluate((n) => Module._pegdropTestFixScene(n), balls);
await sleep(500);
await page.evaluate(() => Module._pegdropTestCaptureFrame());
await waitFor("a captured frame", () => page.evaluate(() => Module._pegdropTestFrameCaptured()), 2000);
await page.evaluate(() => {
  const next = pegdropPage.nextFrame;
  pegdropPage.nextFrame = () => {
    if (glStream.dropLive) {
      glStream.replaying = true;
      Module._pegdropTestReplayFrame();
      glStream.replaying = false;
    }
    return next();
  };
});

// Frames a second and the calls a frame, over one second.
async function live(dropLive) {
  await page.evaluate((d) => { glStream.dropLive = d; }, dropLive);
  await sleep(300);
  const [f0, t0] = await page.evaluate(() => { glStream.counts = {}; return [pegdropPage.frames, performance.now()]; });
  await sleep(1000);
  const [f1, t1, counts] = await page.evaluate(() => [pegdropPage.frames, performance.now(), glStream.counts]);
  await page.evaluate(() => { glStream.dropLive = false; });
  return { fps: ((f1 - f0) * 1000) / (t1 - t0), frames: f1 - f0, counts };
}

async function floor() {
  await setPageHidden(page, true);
  await sleep(300);
  const result = await page.evaluate(() => new Promise((resolve) => {
    glStream.counts = {};
    let n = 0;
    const start = performance.now();
    const step = () => {
      glStream.replaying = true;
      Module._pegdropTestReplayFrame();
      glStream.replaying = false;
      n++;
      if (performance.now() - start < 1000) requestAnimationFrame(step);
      else resolve({ fps: (n * 1000) / (performance.now() - start), frames: n, counts: glStream.counts });
    };
    requestAnimationFrame(step);
  }));
  await setPageHidden(page, false);
  return result;
}

const runs = { page: [], floor: [], "program + floor's calls": [] };
for (let r = 0; r < rounds; ++r) {
  runs.page.push(await live(false));
  runs.floor.push(await floor());
  runs["program + floor's calls"].push(await live(true));
}
await close();
server.close();

console.log(`${balls} balls: WebGL calls a frame (calls / bytes), from the last round`);
const keys = [...new Set(Object.values(runs).flatMap((l) => Object.keys(l[l.length - 1].counts)))].sort();
console.log(`| call | ${Object.keys(runs).join(" | ")} |`);
console.log(`|---|${Object.keys(runs).map(() => "---").join("|")}|`);
for (const k of keys) {
  const cells = Object.values(runs).map((l) => {
    const last = l[l.length - 1];
    const c = last.counts[k];
    return c ? `${(c.calls / last.frames).toFixed(2)} / ${Math.round(c.bytes / last.frames)}` : "-";
  });
  console.log(`| ${k} | ${cells.join(" | ")} |`);
}
const sorted = (l) => l.map((x) => x.fps).sort((a, b) => a - b);
for (const [name, l] of Object.entries(runs)) {
  const s = sorted(l);
  console.log(`${name}: fps min/median/max ${s[0].toFixed(1)} / ${s[s.length >> 1].toFixed(1)} / ${s[s.length - 1].toFixed(1)}`);
}
