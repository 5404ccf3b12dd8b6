// The panel's numbers: ranges against the binomial distribution summed term
// by term, funnels, frame rates and the page's number formats.
import assert from "node:assert/strict";
import test from "node:test";
import {
  binRanges, binomialRange, frameRate, funnel, logGamma, outside, percent, pooled, significant, whole,
} from "../src/stats.mjs";

// P(X <= k) for every k, each term from logs of factorials (another way than the ranges').
function cumulative(n, p) {
  const logFactorial = [0];
  for (let i = 1; i <= n; i++) logFactorial.push(logFactorial[i - 1] + Math.log(i));
  const out = [];
  let sum = 0;
  for (let k = 0; k <= n; k++) {
    sum += Math.exp(logFactorial[n] - logFactorial[k] - logFactorial[n - k] + k * Math.log(p) + (n - k) * Math.log1p(-p));
    out.push(sum);
  }
  return out;
}

test("logGamma: factorials and the half-integers", () => {
  for (const [x, expected] of [[1, 0], [2, 0], [5, Math.log(24)], [21, Math.log(2432902008176640000)],
    [0.5, Math.log(Math.sqrt(Math.PI))], [1001, 5912.128178488163], [100001, 1051299.221899122]]) {
    assert.ok(Math.abs(logGamma(x) - expected) <= 1e-12 * Math.max(1, Math.abs(expected)), `lnΓ(${x}) = ${logGamma(x)}`);
  }
});

test("a bin's 95 % range: both tails at most 2.5 %, and no tighter range does that", () => {
  // This board's shares at 16 ms and a few others, from a class's 20 balls to a long run's.
  const shares = [0.0016516261113093784, 0.04363676718152126, 0.23905632107395122, 0.424510459557656, 0.5, 0.97];
  for (const n of [1, 7, 20, 50, 100, 300, 1000, 3000]) {
    for (const p of shares) {
      const [low, high] = binomialRange(n, p);
      const c = cumulative(n, p);
      const below = (k) => (k <= 0 ? 0 : c[k - 1]); // P(X < k)
      const above = (k) => 1 - c[k]; // P(X > k)
      assert.ok(below(low) <= 0.025 + 1e-12, `n ${n} p ${p}: P(X < ${low}) = ${below(low)}`);
      assert.ok(low === n || below(low + 1) > 0.025 - 1e-12, `n ${n} p ${p}: ${low + 1} would do`);
      assert.ok(above(high) <= 0.025 + 1e-12, `n ${n} p ${p}: P(X > ${high}) = ${above(high)}`);
      assert.ok(high === 0 || above(high - 1) > 0.025 - 1e-12, `n ${n} p ${p}: ${high - 1} would do`);
    }
  }
});

test("known ranges, a zero share, and a large sample whose terms underflow from the ends", () => {
  assert.deepEqual(binomialRange(100, 0.5), [40, 60]);
  assert.deepEqual(binomialRange(20, 0), [0, 0]);
  assert.deepEqual(binomialRange(0, 0.4), [0, 0]);
  assert.deepEqual(binomialRange(5, 1), [5, 5]);
  // n p = 42,451, sd 156: the range is the normal one to within a ball.
  const [low, high] = binomialRange(100000, 0.424510459557656);
  const sd = Math.sqrt(100000 * 0.424510459557656 * (1 - 0.424510459557656));
  assert.ok(Math.abs(low - (42451 - 1.96 * sd)) <= 1.5 && Math.abs(high - (42451 + 1.96 * sd)) <= 1.5, `${low} ${high}`);
});

test("counts outside their bin's range are marked", () => {
  const board = [0.0017, 0.0436, 0.239, 0.4245, 0.2466, 0.0427, 0.0018];
  const ranges = binRanges(100, board);
  assert.deepEqual(ranges[3], binomialRange(100, 0.4245));
  assert.deepEqual(outside([0, 4, 24, 42, 25, 5, 0], ranges), [false, false, false, false, false, false, false]);
  assert.deepEqual(outside([3, 4, 24, 60, 5, 4, 0], ranges), [true, false, false, true, true, false, false]);
});

test("the funnel narrows as balls are counted and holds the share", () => {
  const band = funnel(0.4245, [10, 100, 1000, 10000]);
  for (let i = 1; i < band.length; i++) {
    assert.ok(band[i].high - band[i].low < band[i - 1].high - band[i - 1].low, "narrower");
  }
  for (const b of band) assert.ok(b.low <= 0.4245 && 0.4245 <= b.high);
});

test("frame rate of a list of frame times", () => {
  assert.deepEqual(frameRate([16, 17, 17]), { frames: 3, seconds: 0.05, fps: 60 });
  assert.deepEqual(frameRate([]), { frames: 0, seconds: 0, fps: 0 });
  assert.equal(frameRate([0, 0]).fps, 0);
});

test("numbers as the page writes them", () => {
  for (const [x, text] of [[0.424510459557656, "0.42451"], [0.0016516261113093784, "0.00165163"], [0, "0"], [1, "1"],
    [1.65e-7, "1.65e-7"], [123456789, "1.23457e+8"], [0.5, "0.5"], [NaN, ""], [null, ""], [-0.25, "-0.25"]]) {
    assert.equal(significant(x), text, `${x}`);
  }
  assert.equal(significant(59.94005994, 4), "59.94");
  assert.equal(percent(0.424510459557656, 2), "42.45%");
  assert.equal(whole(1234567), "1,234,567");
  assert.equal(whole(999), "999");
  assert.deepEqual(pooled([[1, 2, 3, 4, 5, 6, 7], [1, 1, 1, 1, 1, 1, 1]]), [2, 3, 4, 5, 6, 7, 8]);
});
