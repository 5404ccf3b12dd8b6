// The page's workers: the runner's own code (boardworker.cpp, a standalone
// wasm) off the page's thread. This script gives the wasm its imports (the
// few system calls the runner's library makes, and the board it hands back);
// the page sends the wasm first, gzipped in base64 as it carries it, and the
// worker unpacks and compiles it.
//   { kind: "start", packed }                     -> { kind: "started" }
//   { id, kind: "board", times: Uint32Array, crt } -> { id, kind: "board", board, millis }
//   { id, kind: "fit", counts: [7], shares: [7] } -> { id, kind: "fit", fit }
//   { id, kind: "quick", seed, runs, balls, every, times }
//                                     -> { id, kind: "quickBoard", ... } for each board (its counts
//                                        after every `every` balls in `series`), then
//                                        { id, kind: "quickDone", complete }
// A failure answers { id, kind: "failed", why }.
"use strict";

const BinCount = 7;
let wasm = null; // the instance's exports
let quickId = 0; // the quick boards being run
const i32 = () => new Int32Array(wasm.memory.buffer);
const u32 = () => new Uint32Array(wasm.memory.buffer);
const f64 = () => new Float64Array(wasm.memory.buffer);
const text = (at) => {
  const bytes = new Uint8Array(wasm.memory.buffer);
  let end = at;
  while (bytes[end]) end++;
  return new TextDecoder().decode(bytes.subarray(at, end));
};

// Each quick board as it ends (workerBoardDone in boardworker.cpp).
function boardDone(number, seed, counts, frames, frameSeconds, released, inFlight, series, points) {
  const heap = i32();
  // int64 counts, each under 2^31: their low words.
  const bins = (at) => Array.from({ length: BinCount }, (_, k) => heap[(at >> 2) + 2 * k]);
  const every = [];
  for (let i = 0; i < points; i++) {
    const at = series + 8 * (1 + BinCount) * i;
    every.push({ balls: heap[at >> 2], counts: bins(at + 8) });
  }
  self.postMessage({
    id: quickId, kind: "quickBoard", number, seed: seed >>> 0, counts: bins(counts), frames, frameSeconds,
    released, inFlight, series: every,
  });
  return 1;
}

// What the library asks of the system: a clock, and standard error for a
// line it may write (shown on the console).
let line = "";
const imports = {
  env: { workerBoardDone: boardDone, emscripten_notify_memory_growth: () => {} },
  wasi_snapshot_preview1: {
    clock_time_get: (id, precision, out) => {
      new DataView(wasm.memory.buffer).setBigUint64(out, BigInt(Math.round(performance.now() * 1e6)), true);
      return 0;
    },
    fd_write: (fd, iovs, count, written) => {
      const heap = u32();
      let total = 0;
      for (let i = 0; i < count; i++) {
        const [at, length] = [heap[(iovs >> 2) + 2 * i], heap[(iovs >> 2) + 2 * i + 1]];
        line += new TextDecoder().decode(new Uint8Array(wasm.memory.buffer, at, length));
        total += length;
      }
      const lines = line.split("\n");
      line = lines.pop();
      for (const l of lines) console.log(l);
      heap[written >> 2] = total;
      return 0;
    },
    fd_seek: () => 0,
    fd_close: () => 0,
    proc_exit: (code) => { throw new Error(`the wasm stopped (exit code ${code})`); },
  },
};

function setTimes(times) {
  u32().set(times, wasm.pegdropFrameTimes(times.length) >> 2);
}

// boardworker.cpp's BoardField, after `available` and the shares.
const BoardFields = ["mean", "sd", "lostShare", "branchedShare", "evenSlotShare", "shareError", "phases",
  "positions", "sampled", "passes", "sampleSeed"];
function board(times, crt) {
  setTimes(times);
  const at = wasm.pegdropBoard(crt ? 1 : 0) >> 3;
  const v = f64().subarray(at, at + 1 + BinCount + BoardFields.length + BinCount);
  const out = { available: v[0] === 1, shares: Array.from(v.subarray(1, 1 + BinCount)) };
  BoardFields.forEach((name, i) => { out[name] = v[1 + BinCount + i]; });
  out.sampled = out.sampled === 1;
  out.binError = Array.from(v.subarray(1 + BinCount + BoardFields.length));
  if (!out.available) out.unavailable = text(wasm.pegdropBoardUnavailable());
  return out;
}

// boardworker.cpp's FitField.
const FitFields = ["known", "chi2", "g", "dof", "p", "log10P", "gP", "gLog10P", "rough"];
let countsAt = 0;
let sharesAt = 0;
function fit(counts, shares) {
  if (!countsAt) countsAt = wasm.malloc(4 * BinCount);
  if (!sharesAt) sharesAt = wasm.malloc(8 * BinCount);
  i32().set(counts, countsAt >> 2);
  f64().set(shares, sharesAt >> 3);
  const at = wasm.pegdropFit(countsAt, sharesAt) >> 3;
  const v = f64();
  const out = {};
  FitFields.forEach((name, i) => { out[name] = v[at + i]; });
  out.known = out.known === 1;
  out.rough = out.rough === 1;
  return out;
}

self.onmessage = async (event) => {
  const m = event.data;
  try {
    if (m.kind === "start") {
      const gzipped = Uint8Array.from(atob(m.packed), (c) => c.charCodeAt(0));
      const bytes = await new Response(new Blob([gzipped]).stream().pipeThrough(new DecompressionStream("gzip")))
        .arrayBuffer();
      const { instance } = await WebAssembly.instantiate(bytes, imports);
      wasm = instance.exports;
      wasm._initialize(); // the library's constructors
      self.postMessage({ kind: "started" });
    } else if (m.kind === "board") {
      const started = performance.now();
      const result = board(m.times, m.crt);
      self.postMessage({ id: m.id, kind: "board", board: result, millis: performance.now() - started });
    } else if (m.kind === "fit") {
      self.postMessage({ id: m.id, kind: "fit", fit: fit(m.counts, m.shares) });
    } else if (m.kind === "quick") {
      quickId = m.id;
      setTimes(m.times);
      const complete = wasm.pegdropQuickBoards(m.seed >>> 0, m.runs, m.balls, m.every || 0) === 1;
      self.postMessage({ id: m.id, kind: "quickDone", complete });
    }
  } catch (error) {
    self.postMessage({ id: m.id, kind: "failed", why: String((error && error.message) || error) });
  }
};
