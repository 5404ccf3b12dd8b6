// The charts' SVG: what each mark stands for, the marks a class must see,
// and the ideal's that can be hidden.
import assert from "node:assert/strict";
import test from "node:test";
import { funnelChart, sampleChart, spreadChart } from "../charts/charts.mjs";
import { binomialRange } from "../src/stats.mjs";

const board = { available: true, shares: [0.0017, 0.0436, 0.239, 0.4245, 0.2466, 0.0427, 0.0018] };
const all = (svg, pattern) => [...svg.matchAll(pattern)];
// The bars' tops and heights, and where the share axis puts 0 and a share.
const bars = (svg) => all(svg, /<rect class="bar( outside)?" x="[\d.]+" y="([\d.]+)" width="[\d.]+" height="([\d.]+)"\/>/g)
  .map((m) => ({ outside: !!m[1], top: Number(m[2]), height: Number(m[3]) }));

test("the sample's chart: a bar a bin, counts outside this board's range marked", () => {
  const counts = [3, 4, 24, 60, 5, 4, 0];
  const svg = sampleChart({ counts, board });
  const b = bars(svg);
  assert.equal(b.length, 7);
  const n = 100;
  const expected = counts.map((c, k) => {
    const [low, high] = binomialRange(n, board.shares[k]);
    return c < low || c > high;
  });
  assert.deepEqual(b.map((x) => x.outside), expected);
  assert.deepEqual(expected, [true, false, false, true, true, false, false]); // the fixture shows the case
  // Heights in proportion to the shares (the tallest is bin 3's 60 %).
  assert.ok(Math.abs(b[2].height / b[3].height - 24 / 60) < 0.01);
  assert.equal(all(svg, /class="range"/g).length, 7);
  assert.equal(all(svg, /class="board"/g).length, 7);
  assert.equal(all(svg, /class="ideal"/g).length, 7);
  assert.match(svg, /<title id="sample-chart-t">Our sample beside this board<\/title>/);
});

test("the ideal's marks can be hidden; no board yet leaves only the bars", () => {
  const counts = [0, 4, 24, 42, 25, 5, 0];
  assert.equal(all(sampleChart({ counts, board, showIdeal: false }), /class="ideal"/g).length, 0);
  const bare = sampleChart({ counts, board: null, showIdeal: false });
  assert.equal(bars(bare).length, 7);
  assert.equal(all(bare, /class="(board|range|ideal)"/g).length, 0);
  assert.equal(bars(sampleChart({ counts: [0, 0, 0, 0, 0, 0, 0], board })).every((x) => x.height === 0), true);
});

test("the quick boards' spread: a dot per board and bin, the pooled bars", () => {
  const boards = Array.from({ length: 30 }, (_, i) => [0, 4 + (i % 3), 24, 42 - (i % 5), 25, 5, 0]);
  const svg = spreadChart({ boards, board });
  const dots = svg.match(/<path class="dots" d="([^"]+)"/)[1];
  assert.equal(all(dots, /M/g).length, 30 * 7);
  assert.equal(all(dots, /a2 2 0 1 0 4 0a2 2 0 1 0-4 0/g).length, 30 * 7, "each dot a whole circle");
  assert.equal(all(svg, /class="pooled"/g).length, 7);
  assert.match(svg, /each of 30 boards/);
});

test("the funnel: one line per board, a band that narrows", () => {
  const series = [1, 2, 3].map((b) => Array.from({ length: 10 }, (_, i) => ({
    balls: 100 * (i + 1), counts: [0, 0, 0, Math.round(42.45 * (i + 1)) + b, 0, 0, 0],
  })));
  const svg = funnelChart({ series, centre: 0.4245 });
  assert.equal(all(svg.match(/<path class="walks" d="([^"]+)"/)[1], /M/g).length, 3);
  const band = svg.match(/<path class="funnel" d="M([^"]+)z"/)[1].split("L").map((p) => p.split(" ").map(Number));
  const half = band.length / 2;
  const width = (i) => band[band.length - 1 - i][1] - band[i][1]; // lower edge's y less the upper's, at one n
  assert.ok(width(0) > 2 * width(half - 1), `${width(0)} then ${width(half - 1)}`);
});
