// The numbers of a run, as the panel, the end page and the CSV give them.
import { test } from "node:test";
import assert from "node:assert/strict";
import { csvOf, Ideal, numbersHtml, summary } from "../src/numbers.mjs";
import { fitted } from "../src/fit.mjs";

test("the ideal board's shares add up to one and are Binomial(6, 1/2)", () => {
  assert.equal(Ideal.reduce((a, b) => a + b, 0), 1);
  assert.equal(Ideal[3], 20 / 64);
});

test("summary: mean bin and standard deviation of the counts; nothing counted is no mean", () => {
  assert.deepEqual(summary({ total: 4, bins: [0, 0, 2, 0, 2, 0, 0] }), { binned: 4, mean: 3, sd: 1 });
  assert.deepEqual(summary({ total: 0, bins: [0, 0, 0, 0, 0, 0, 0] }), { binned: 0, mean: 0, sd: 0 });
});

test("the table and the CSV show each bin's count and share", () => {
  const counts = { total: 8, bins: [1, 0, 0, 6, 0, 0, 1] };
  const html = numbersHtml(counts);
  assert.match(html, /<td>3<\/td><td>6<\/td><td>75\.0%<\/td><td>31\.3%<\/td>/);
  assert.match(html, /Mean bin 3\.00/);
  const lines = csvOf(counts).trim().split("\n");
  assert.equal(lines[0], "bin,count,share,ideal_share");
  assert.equal(lines[4], "3,6,0.75,0.3125");
  assert.equal(csvOf({ total: 0, bins: [0, 0, 0, 0, 0, 0, 0] }).split("\n")[1], "0,0,,0.015625");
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
