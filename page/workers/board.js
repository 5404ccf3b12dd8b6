// The page's workers: the runner's own code (boardworker.cpp as wasm) off the
// page's thread. Their script is this file followed by the wasm's glue
// (pegdropWorkerModule); the page sends the wasm first, gzipped in base64 as
// it carries it, and the worker unpacks and compiles it (off the page's thread).
//   { kind: "start", packed }                     -> { kind: "started" }
//   { id, kind: "board", times: Uint32Array }     -> { id, kind: "board", board, millis }
//   { id, kind: "fit", counts: [7], shares: [7] } -> { id, kind: "fit", fit }
//   { id, kind: "quick", seed, runs, balls, every, times }
//                                     -> { id, kind: "quickBoard", ... } for each board (its counts
//                                        after every `every` balls in `series`), then
//                                        { id, kind: "quickDone", complete }
// A failure answers { id, kind: "failed", why }.
"use strict";

const BinCount = 7;
let wasm = null; // the instantiated module
let quickId = 0; // the quick boards being run

// Called by the wasm (workerBoardDone) as each quick board ends.
const pegdropWorker = {
  boardDone(number, seed, counts, frames, frameSeconds, released, inFlight, series, points) {
    // int64 counts, each under 2^31: their low words.
    const bins = (at) => Array.from({ length: BinCount }, (_, k) => wasm.HEAP32[(at >> 2) + 2 * k]);
    const every = [];
    for (let i = 0; i < points; i++) {
      const at = series + 8 * (1 + BinCount) * i;
      every.push({ balls: wasm.HEAP32[at >> 2], counts: bins(at + 8) });
    }
    self.postMessage({
      id: quickId, kind: "quickBoard", number, seed: seed >>> 0, counts: bins(counts), frames, frameSeconds,
      released, inFlight, series: every,
    });
    return 1;
  },
};

function setTimes(times) {
  const at = wasm._pegdropFrameTimes(times.length) >> 2;
  wasm.HEAPU32.set(times, at);
}

// boardworker.cpp's BoardField, after `available` and the shares.
const BoardFields = ["mean", "sd", "lostShare", "branchedShare", "evenSlotShare", "shareError", "phases",
  "positions", "sampled", "passes", "sampleSeed"];
function board(times) {
  setTimes(times);
  const at = wasm._pegdropBoard() >> 3;
  const v = wasm.HEAPF64.subarray(at, at + 1 + BinCount + BoardFields.length + BinCount);
  const out = { available: v[0] === 1, shares: Array.from(v.subarray(1, 1 + BinCount)) };
  BoardFields.forEach((name, i) => { out[name] = v[1 + BinCount + i]; });
  out.sampled = out.sampled === 1;
  out.binError = Array.from(v.subarray(1 + BinCount + BoardFields.length));
  if (!out.available) out.unavailable = wasm.UTF8ToString(wasm._pegdropBoardUnavailable());
  return out;
}

const FitFields = ["known", "chi2", "g", "dof", "p", "log10P", "gP", "gLog10P", "rough"];
let countsAt = 0;
let sharesAt = 0;
function fit(counts, shares) {
  if (!countsAt) countsAt = wasm._malloc(4 * BinCount);
  if (!sharesAt) sharesAt = wasm._malloc(8 * BinCount);
  wasm.HEAP32.set(counts, countsAt >> 2);
  wasm.HEAPF64.set(shares, sharesAt >> 3);
  const at = wasm._pegdropFit(countsAt, sharesAt) >> 3;
  const out = {};
  FitFields.forEach((name, i) => { out[name] = wasm.HEAPF64[at + i]; });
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
      const module = await WebAssembly.compile(bytes);
      wasm = await pegdropWorkerModule({
        instantiateWasm(imports, done) {
          WebAssembly.instantiate(module, imports).then((instance) => done(instance, module));
          return {};
        },
        print: (line) => console.log(line),
        printErr: (line) => console.error(line),
      });
      self.postMessage({ kind: "started" });
    } else if (m.kind === "board") {
      const started = performance.now();
      const result = board(m.times);
      self.postMessage({ id: m.id, kind: "board", board: result, millis: performance.now() - started });
    } else if (m.kind === "fit") {
      self.postMessage({ id: m.id, kind: "fit", fit: fit(m.counts, m.shares) });
    } else if (m.kind === "quick") {
      quickId = m.id;
      setTimes(m.times);
      const complete = wasm._pegdropQuickBoards(m.seed >>> 0, m.runs, m.balls, m.every || 0) === 1;
      self.postMessage({ id: m.id, kind: "quickDone", complete });
    }
  } catch (error) {
    self.postMessage({ id: m.id, kind: "failed", why: String(error && error.message || error) });
  }
};
