// The numbers of a run, as the panel, the end page and the CSV give them.
import { test } from "node:test";
import assert from "node:assert/strict";
import { Ideal, numbersHtml, summary } from "../src/numbers.mjs";
import { fitted } from "../src/fit.mjs";

test("the ideal board's shares add up to one and are Binomial(6, 1/2)", () => {
  assert.equal(Ideal.reduce((a, b) => a + b, 0), 1);
  assert.equal(Ideal[3], 20 / 64);
});

test("summary: mean bin and standard deviation of the counts; nothing counted is no mean", () => {
  assert.deepEqual(summary({ total: 4, bins: [0, 0, 2, 0, 2, 0, 0] }), { binned: 4, mean: 3, sd: 1 });
  assert.deepEqual(summary({ total: 0, bins: [0, 0, 0, 0, 0, 0, 0] }), { binned: 0, mean: 0, sd: 0 });
});

test("the table shows each bin's count and share", () => {
  const counts = { total: 8, bins: [1, 0, 0, 6, 0, 0, 1] };
  const html = numbersHtml(counts);
  assert.match(html, /<td>3<\/td><td>6<\/td><td>75\.0%<\/td><td>31\.3%<\/td>/);
  assert.match(html, /Mean bin 3\.00/);
});

test("beside this board: its share as the runner prints it, the 95 % range, counts outside marked", () => {
  const board = { available: true, frames: 3000, fps: 60, sampled: true, mean: 3.006, sd: 0.929,
    binError: [1e-4, 4e-4, 9e-4, 1.2e-3, 9e-4, 4e-4, 1e-4],
    shares: [0.0016516261113093784, 0.04363676718152126, 0.23905632107395122, 0.424510459557656,
      0.2466145162360138, 0.0427090230302739, 0.001821286809274471] };
  const counts = { total: 100, bins: [3, 4, 24, 60, 5, 4, 0] };
  const fit = { known: true, chi2: 41.2, g: 30.1, dof: 6, p: 2.6e-7, gP: 3.7e-5, rough: true, counts: counts.bins };
  const html = numbersHtml(counts, { available: true, board, computing: false, fit, fps: 59.9 });
  const rows = [...html.matchAll(/<tr><td>(\d)<\/td><td>(.*?)<\/td><td>(.*?)<\/td><td(?: class="board")?>(.*?)<\/td><td(?: class="range")?>(.*?)<\/td><td>(.*?)<\/td><\/tr>/g)];
  assert.equal(rows.length, 7);
  assert.deepEqual(rows.map((r) => r[4]), ["0.17%", "4.36%", "23.91%", "42.45%", "24.66%", "4.27%", "0.18%"]);
  assert.deepEqual(rows.map((r) => r[5]), ["0–1", "1–9", "16–32", "33–52", "16–33", "1–9", "0–1"]);
  assert.deepEqual(rows.map((r) => r[2].includes('class="outside"')), [true, false, false, true, true, false, false]);
  assert.match(rows[3][2], /60<span aria-hidden="true"> ▲<\/span><span class="unseen"> \(above its range\)<\/span>/);
  assert.match(html, /Is our sample what this board gives\? Probably not/);
  assert.match(html, /puts 42% there/);
  assert.match(html, /first 3,000 frame times of this run \(about 60 frames a second; sampled: each share within ±0\.24 points\)/);
  // Before the first computation: the column waits, and says so.
  const waiting = numbersHtml(counts, { available: true, board: null, computing: true, fit: null, fps: 60 });
  assert.match(waiting, /computing…/);
  assert.doesNotMatch(waiting, /class="outside"/);
});

test("fitted: the largest size of the asked aspect that fits, never above the asked size", () => {
  const cases = [
    [[800, 600], 1920, 1080, [800, 600]],
    [[800, 600], 400, 1000, [400, 300]],
    [[800, 600], 1000, 300, [400, 300]],
    [[800, 600], 3, 3, [4, 3]],
    [[800, 600], 401, 1000, [400, 300]],
  ];
  for (const [asked, w, h, expected] of cases) assert.deepEqual(fitted(asked, w, h), expected, `${w} x ${h}`);
});

test("the live region's sentences: where most balls are, the result, the counts at most every 15 s", async () => {
  const { endedSentence, runningSentence, speaker, whereMost } = await import("../src/speech.mjs");
  const cases = [
    [[0, 0, 1, 9, 1, 0, 0], "the middle bin"], [[5, 1, 0, 0, 0, 0, 0], "the leftmost bin"],
    [[0, 0, 0, 0, 0, 0, 2], "the rightmost bin"], [[0, 4, 0, 0, 0, 0, 0], "bin 2 from the left"],
    [[0, 0, 0, 0, 3, 0, 0], "bin 3 from the right"],
  ];
  for (const [bins, words] of cases) assert.equal(whereMost(bins), words, bins.join(" "));
  assert.equal(endedSentence({ total: 1234, bins: [1, 100, 300, 500, 300, 32, 1] }), "Ended: 1,234 balls, most in the middle bin.");
  assert.equal(endedSentence({ total: 0, bins: [0, 0, 0, 0, 0, 0, 0] }), "Ended: no ball counted.");
  assert.equal(runningSentence({ total: 2, bins: [0, 0, 1, 1, 0, 0, 0] }), "2 balls counted, mean bin 2.50, standard deviation 0.50.");
  const said = [];
  const s = speaker((t) => said.push(t));
  s.now("Paused", 0);
  assert.equal(s.running("1 ball", 14999), false, "within 15 s of the last sentence");
  assert.equal(s.running("1 ball", 15000), true);
  assert.equal(s.running("1 ball", 40000), false, "the same sentence again");
  s.now("Going on", 40001);
  assert.deepEqual(said, ["Paused", "1 ball", "Going on"]);
});

test("a frame that comes late although the program asked at once is a freeze; a frame after a wait is not", async () => {
  const { frozeBetween } = await import("../src/frames.mjs");
  assert.equal(frozeBetween(1000, 1005, 5000), true, "4 s blocked");
  assert.equal(frozeBetween(1000, 1005, 1200), false, "a slow frame under 0.25 s");
  assert.equal(frozeBetween(1000, 4000, 4016), false, "the program waited (hidden, a box)");
  assert.equal(frozeBetween(0, 5, 5000), false, "the first frame");
});
