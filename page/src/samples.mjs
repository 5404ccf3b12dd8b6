// The samples a page keeps for its life (the runs that ended and each set of
// quick boards), side by side, and the one CSV that holds them all: one row
// per board and bin, the runner's column names where it has the column.
import { BinCount, IdealShares, significant, total } from "./stats.mjs";

// A sample: { kind: "run" | "quick", label, date (ISO time it began),
// durationSeconds, fps, seed (quick boards: the first; a run: null),
// generator, board (this board's shares for its frame times, or null),
// boards: [{ run, seed, counts, frames, frameSeconds, released, inFlight }] }.
export function makeSample(fields) {
  return { seed: null, board: null, ...fields, boards: fields.boards.map((b) => ({ ...b, counts: [...b.counts] })) };
}

// Kept across "Start again" (a reload of the same tab) where the browser
// lets the page keep anything; a page that cannot keep them starts afresh.
const Key = "pegdrop-samples";
export function loadSamples(storage) {
  try {
    const kept = JSON.parse(storage.getItem(Key) || "[]");
    return Array.isArray(kept) ? kept : [];
  } catch {
    return [];
  }
}
export function saveSamples(storage, samples) {
  try {
    storage.setItem(Key, JSON.stringify(samples));
    return true;
  } catch {
    return false;
  }
}

export const CsvColumns = ["sample", "kind", "date", "duration_s", "frames_per_second", "run", "seed", "generator",
  "bin", "count", "share", "board_share", "ideal_share", "balls_counted", "balls_released", "balls_in_flight",
  "frames", "frame_seconds"];

const cell = (value) => {
  const text = value === null || value === undefined ? "" : String(value);
  return /[",\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
};

// Every sample's boards, tidy: one row per sample, board and bin. Shares with
// 6 significant digits; the frame rate with 4; seconds to the millisecond.
export function samplesCsv(samples) {
  let out = `${CsvColumns.join(",")}\n`;
  samples.forEach((sample, i) => {
    for (const b of sample.boards) {
      const n = total(b.counts);
      for (let k = 0; k < BinCount; k++) {
        const row = [i + 1, sample.kind, sample.date, significant(sample.durationSeconds, 6),
          significant(sample.fps, 4), b.run, b.seed ?? sample.seed, sample.generator, k, b.counts[k],
          n > 0 ? significant(b.counts[k] / n) : "", sample.board ? significant(sample.board.shares[k]) : "",
          significant(IdealShares[k]), n, b.released, b.inFlight, b.frames, significant(b.frameSeconds, 9)];
        out += `${row.map(cell).join(",")}\n`;
      }
    }
  });
  return out;
}
