// The samples kept and their one CSV: tidy rows, the runner's names, six
// significant digits.
import assert from "node:assert/strict";
import test from "node:test";
import { CsvColumns, loadSamples, makeSample, samplesCsv, saveSamples } from "../src/samples.mjs";

const run = makeSample({
  kind: "run", label: "Run 1", date: "2027-01-05T09:00:00.000Z", durationSeconds: 61.25, fps: 59.94005994,
  generator: "crt", board: { shares: [0.0016516261113093784, 0.04363676718152126, 0.23905632107395122,
    0.424510459557656, 0.2466145162360138, 0.0427090230302739, 0.001821286809274471] },
  boards: [{ run: 1, seed: null, counts: [0, 4, 23, 49, 18, 6, 0], frames: 3663, frameSeconds: 61.117, released: 164, inFlight: 64 }],
});
const quick = makeSample({
  kind: "quick", label: "30 boards of 100", date: "2027-01-05T09:02:00.000Z", durationSeconds: 0.4, fps: 60,
  seed: 41, generator: "common", board: null,
  boards: [1, 2].map((i) => ({ run: i, seed: 40 + i, counts: [0, 4, 23, 49, 18, 6, 0], frames: 1152,
    frameSeconds: 18.431999999999743, released: 164, inFlight: 64 })),
});

test("one row per sample, board and bin, under the runner's names", () => {
  const lines = samplesCsv([run, quick]).trim().split("\n");
  assert.equal(lines[0], CsvColumns.join(","));
  for (const name of ["run", "seed", "generator", "bin", "count", "share", "board_share", "ideal_share", "balls_counted",
    "balls_released", "balls_in_flight", "frames", "frame_seconds", "date", "duration_s", "frames_per_second"]) {
    assert.ok(CsvColumns.includes(name), name);
  }
  assert.equal(lines.length, 1 + 7 * 3);
  const rows = lines.slice(1).map((l) => Object.fromEntries(l.split(",").map((v, i) => [CsvColumns[i], v])));
  assert.deepEqual(rows[3], {
    sample: "1", kind: "run", date: "2027-01-05T09:00:00.000Z", duration_s: "61.25", frames_per_second: "59.94",
    run: "1", seed: "", generator: "crt", bin: "3", count: "49", share: "0.49", board_share: "0.42451",
    ideal_share: "0.3125", balls_counted: "100", balls_released: "164", balls_in_flight: "64", frames: "3663",
    frame_seconds: "61.117",
  });
  assert.deepEqual([rows[7].sample, rows[7].seed, rows[7].board_share, rows[7].frame_seconds], ["2", "41", "", "18.432"]);
  assert.equal(rows[14].seed, "42");
  assert.equal(rows[1].share, "0.04");
  // Six significant digits at most in every share.
  for (const r of rows) for (const c of ["share", "board_share"]) assert.ok(r[c].replace(/^0\.0*|\./g, "").length <= 6, r[c]);
});

test("kept across a reload where the browser allows, forgotten where it does not", () => {
  const store = new Map();
  const storage = { getItem: (k) => store.get(k) ?? null, setItem: (k, v) => store.set(k, v) };
  assert.deepEqual(loadSamples(storage), []);
  assert.equal(saveSamples(storage, [run, quick]), true);
  assert.deepEqual(loadSamples(storage), [run, quick]);
  const refusing = { getItem: () => { throw new Error("denied"); }, setItem: () => { throw new Error("full"); } };
  assert.deepEqual(loadSamples(refusing), []);
  assert.equal(saveSamples(refusing, [run]), false);
  store.set("pegdrop-samples", "{not json");
  assert.deepEqual(loadSamples(storage), []);
});
