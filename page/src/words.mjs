// The plain sentences under the numbers: is our sample what this board
// gives, how far the ideal board is, what the ideal board is, and the frame
// rate the shares belong to.
import { IdealShares, percent, whole } from "./stats.mjs";

const Middle = 3;

// How often a sample from this board differs this much, in words a class reads.
function howOften(p) {
  if (p >= 0.995) return "almost every sample";
  if (p >= 0.1) return `about ${Math.round(100 * p)} in 100 samples`;
  if (p >= 0.01) return `about ${Math.round(1000 * p)} in 1,000 samples`;
  if (p >= 0.001) return `about ${Math.max(1, Math.round(10000 * p))} in 10,000 samples`;
  return "fewer than 1 in 1,000 samples";
}

const pText = (p) => (p >= 0.001 ? `p = ${Number(p.toPrecision(2))}` : "p < 0.001");

// The test of a sample of n balls against this board (fit: the worker's
// fitCounts, with `exactP` where the runner gives one): which p it uses and
// what it says. The exact p where expected counts are small and it exists;
// G where they are small and it does not (χ² rejects too often there); χ² else.
export function testSentence(fit, n) {
  if (!fit || !fit.known || n === 0) return "No ball counted yet: nothing to test.";
  let name;
  let p;
  if (fit.exactP !== undefined && fit.exactP !== null && (fit.rough || fit.chi2 === undefined)) {
    name = "exact test";
    p = fit.exactP;
  } else if (fit.rough) {
    name = `G = ${fit.g.toFixed(1)}`;
    p = fit.gP;
  } else {
    name = `χ² = ${fit.chi2.toFixed(1)}`;
    p = fit.p;
  }
  const detail = `${name}, ${fit.dof} degrees of freedom, ${pText(p)}`;
  const often = howOften(p);
  if (p >= 0.05) {
    return `Is our sample what this board gives? Yes, as far as ${whole(n)} balls can tell: ${often} ` +
      `of ${whole(n)} balls from this board differ from its shares at least as much (${detail}).`;
  }
  return `Is our sample what this board gives? Probably not: only ${often} of ${whole(n)} balls from this ` +
    `board differ from its shares this much (${detail}). Were the frame times unusual?`;
}

// How far the ideal board is from this one, at the middle bin.
export function idealSentence(board) {
  if (!board || !board.available) {
    return `The ideal board would put ${percent(IdealShares[Middle], 0)} in the middle bin.`;
  }
  return `The ideal board would put ${percent(IdealShares[Middle], 0)} in the middle; this board's balls ` +
    `roll from peg to peg, so it puts ${percent(board.shares[Middle], 0)} there.`;
}

// What the ideal board is, true of the board on the screen: 8 rows of pegs
// over 7 bins.
export const rowsSentence = "The ideal board tosses a fair coin at each of 6 left-or-right steps, the fewest " +
  "that reach all 7 bins (Binomial(6, ½)). This board has 8 rows of pegs, and its balls bounce and roll " +
  "from peg to peg instead of choosing afresh at each, so more of them stay near the middle.";

// "about 60 frames a second", for the shares depend on it.
export function frameRateText(fps) {
  if (!(fps > 0)) return "no frames yet";
  return `about ${fps >= 10 ? Math.round(fps) : fps.toFixed(1)} frames a second`;
}
