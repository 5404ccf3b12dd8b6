// This board beside the sample, and many boards in seconds: the page records
// the frame time of every frame the program draws, has the workers compute
// this board's shares for them (the runner's code: --board-only), test the
// sample against them, and run quick boards (--runs) at those frame times;
// it keeps the samples for the page's life. No DOM here: the panel
// (numbers.mjs, quick.mjs) shows what this holds.
import { startWorkers } from "../workers/client.mjs";
import boardScript from "../workers/board.js?raw";
import packed from "../workers/wasm.txt?raw";
import { frameRate } from "./stats.mjs";
import { loadSamples, makeSample, saveSamples } from "./samples.mjs";

// Frames before the first computation (a few releases' worth), and how much
// the list must grow before the next: each takes seconds, and the shares
// change little as a run's list grows.
const FirstFrames = 30;
const Growth = 1.5;

// The quick boards a class chooses from: boards, balls each, counts kept
// every so many balls for the funnel.
export const QuickSets = [
  { runs: 30, balls: 100, every: 5, label: "30 boards of 100 balls" },
  { runs: 10, balls: 1000, every: 25, label: "10 boards of 1,000 balls" },
  { runs: 1, balls: 10000, every: 100, label: "1 board of 10,000 balls" },
];

// `around` wraps what the workers' answers run (the page times its own work with it).
export function createThisBoard({ storage, now = () => performance.now(), date = () => new Date(),
  around = (f) => f } = {}) {
  const available = !!packed && typeof Worker === "function" && typeof DecompressionStream === "function";
  const workers = available ? startWorkers(boardScript, packed, around) : null;
  let times = new Uint32Array(4096);
  let frames = 0;
  let millis = 0; // their sum
  let endedSample = null; // the run, once kept
  let startedAt = null; // the run's first frame: { date, at }
  const state = {
    available,
    board: null, // { ...shares, frames: how many of the run's frame times it is for }
    commonBoard: null, // the same for the common generator (the quick boards')
    computing: false,
    fit: null, // { ...fit, counts } of the latest counts tested
    quick: null, // the set running or last run: { set, seed, boards, done, stopped, startedAt, seconds }
    samples: storage ? loadSamples(storage) : [],
    changed: 0, // counts every change the page shows
    numbers: 0, // counts the changes of this board's shares and of the test (what the numbers panel shows)
  };
  let fitting = false;
  let runEnded = false;
  const listeners = [];
  const changed = () => {
    state.changed++;
    for (const l of listeners) l();
  };

  // A frame drawn with `millis` of frame time (from every buffer swap).
  function frameDone(frameMillis) {
    if (startedAt === null) startedAt = { date: date(), at: now() };
    if (frames === times.length) {
      const more = new Uint32Array(times.length * 2);
      more.set(times);
      times = more;
    }
    const ms = Math.min(frameMillis, 4294967295) >>> 0;
    times[frames++] = ms;
    millis += ms;
  }
  const rate = () => ({ frames, seconds: millis / 1000, fps: millis > 0 ? (1000 * frames) / millis : 0 });
  const frameTimes = () => times.subarray(0, frames);

  // Asks for this board's shares when the list has grown enough (or whenever
  // it differs, once the run has ended), one computation at a time.
  function keepBoardUp() {
    if (!workers || state.computing || frames < (runEnded ? 1 : FirstFrames)) return;
    const covered = state.board ? state.board.frames : 0;
    if (covered === frames || (!runEnded && covered > 0 && frames < covered * Growth)) return;
    state.computing = true;
    const asked = frames;
    const list = frameTimes().slice();
    workers.board(list).then((board) => {
      state.computing = false;
      state.board = { ...board, frames: asked, ...frameRate(times.subarray(0, asked)) };
      state.numbers++;
      if (endedSample && board.available) {
        endedSample.board = { shares: board.shares };
      }
      changed();
      // The same list for the quick boards' generator (the same trajectories,
      // weighted as the common generator draws), in a worker of its own.
      workers.board(list, { common: true }).then((common) => {
        state.commonBoard = common.available ? { ...common, frames: asked } : null;
        const quick = state.quick;
        if (quick && !quick.board && state.commonBoard) setQuickBoard(quick, state.commonBoard);
      }, () => {});
      if (runEnded) keepBoardUp();
    }, (error) => {
      state.computing = false;
      state.board = { available: false, unavailable: `the worker failed: ${error.message}`, frames: asked };
      state.numbers++;
      changed();
    });
  }

  // Tests the counts against this board (one test at a time; the latest counts win).
  function keepFitUp(counts) {
    if (!workers || fitting || !state.board || !state.board.available) return;
    const bins = counts.bins;
    const last = state.fit;
    if (last && last.shares === state.board.shares && last.counts.every((c, k) => c === bins[k])) return;
    fitting = true;
    const shares = state.board.shares;
    workers.fit(bins, shares).then((fit) => {
      fitting = false;
      state.fit = { ...fit, counts: [...bins], shares };
      state.numbers++;
      changed();
    }, () => { fitting = false; });
  }

  // The run so far as a sample.
  function runSample(counts, label) {
    const rate = frameRate(frameTimes());
    return makeSample({
      kind: "run", label, date: startedAt ? startedAt.date.toISOString() : date().toISOString(),
      durationSeconds: startedAt ? (now() - startedAt.at) / 1000 : 0, fps: rate.fps, generator: "crt",
      board: state.board && state.board.available ? { shares: state.board.shares } : null,
      boards: [{ run: 1, seed: null, counts: counts.bins, frames, frameSeconds: rate.seconds,
        released: null, inFlight: null }],
    });
  }
  function keep(sample) {
    state.samples.push(sample);
    changed();
    return sample;
  }
  // The run that ended, kept; its board follows when computed for all its frame times.
  function keepRun(counts, label) {
    endedSample = runSample(counts, label);
    keep(endedSample);
  }

  function setQuickBoard(run, board) {
    run.board = board;
    if (run.sample) run.sample.board = { shares: board.shares };
    changed();
  }

  // Runs a set of quick boards from `seed` at this run's frame times (16 ms
  // frames before the run has any).
  async function runQuick(set, seed) {
    if (!workers) return false;
    stopQuick();
    const list = frames > 0 ? frameTimes().slice() : Uint32Array.of(16);
    const run = {
      set, seed: seed >>> 0, boards: [], done: false, stopped: false, startedAt: now(), date: date(), frames: list.length,
      rate: frameRate(list), board: null, seconds: 0, sample: null,
    };
    state.quick = run;
    changed();
    // This board for the quick boards' generator (the common one), for the
    // frame times it is known for, or when it comes.
    if (state.commonBoard) run.board = state.commonBoard;
    const complete = await workers.quick({ seed: run.seed, runs: set.runs, balls: set.balls, every: set.every, times: list },
      (b) => {
        if (state.quick !== run) return;
        run.boards.push({ run: b.number, seed: b.seed, counts: b.counts, frames: b.frames, frameSeconds: b.frameSeconds,
          released: b.released, inFlight: b.inFlight, series: b.series });
        changed();
      });
    if (state.quick !== run) return false;
    run.done = true;
    run.stopped = !complete;
    run.seconds = (now() - run.startedAt) / 1000;
    if (run.boards.length > 0) {
      run.sample = keep(makeSample({
        kind: "quick", label: `${set.label}${complete ? "" : ` (stopped after ${run.boards.length})`}`,
        date: run.date.toISOString(), durationSeconds: run.seconds, fps: run.rate.fps, seed: run.seed,
        generator: "common", board: run.board ? { shares: run.board.shares } : null,
        boards: run.boards.map(({ series, ...b }) => b),
      }));
    } else {
      changed();
    }
    return complete;
  }
  function stopQuick() {
    if (!state.quick || state.quick.done) return;
    workers.stopQuick();
  }

  // The run has ended: this board's shares for all its frame times follow.
  function runOver() {
    runEnded = true;
    keepBoardUp();
  }

  return {
    state,
    frameDone,
    runOver,
    frameTimes,
    keepBoardUp,
    keepFitUp,
    runSample,
    keepRun,
    rate,
    runQuick,
    stopQuick,
    onChange: (listener) => listeners.push(listener),
    // Keeps the samples for the next page of this tab ("Start again"): when
    // the page is hidden or left, not at every change (the list only grows).
    save: () => storage && saveSamples(storage, state.samples),
    frames: () => frames,
  };
}
