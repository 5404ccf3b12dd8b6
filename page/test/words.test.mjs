// The sentences under the numbers: which test they use, what they conclude,
// and that they are true of the board on the screen.
import assert from "node:assert/strict";
import test from "node:test";
import { frameRateText, idealSentence, rowsSentence, testSentence } from "../src/words.mjs";

const fit = (fields) => ({ known: true, chi2: 3.1, g: 3.4, dof: 6, p: 0.8, gP: 0.76, rough: false, ...fields });

test("the test a sentence uses: χ², G where expected counts are small, the exact p where there is one", () => {
  const cases = [
    [fit({}), /χ² = 3\.1, 6 degrees of freedom, p = 0\.8\)/],
    [fit({ rough: true }), /G = 3\.4, 6 degrees of freedom, p = 0\.76\)/],
    [fit({ rough: true, exactP: 0.412 }), /exact test, 6 degrees of freedom, p = 0\.41\)/],
    [fit({ exactP: 0.412 }), /χ² = 3\.1/], // enough balls: the exact p is not needed
  ];
  for (const [f, pattern] of cases) assert.match(testSentence(f, 120), pattern);
});

test("what a sentence concludes, by p", () => {
  const cases = [
    [0.8, /^Is our sample what this board gives\? Yes, as far as 1,200 balls can tell: about 80 in 100 samples/],
    [0.051, /Yes.*about 51 in 1,000 samples.*p = 0\.051\)/],
    [0.012, /Probably not: only about 12 in 1,000 samples.*p = 0\.012/],
    [0.0004, /Probably not: only fewer than 1 in 1,000 samples.*p < 0\.001/],
  ];
  for (const [p, pattern] of cases) assert.match(testSentence(fit({ p }), 1200), pattern);
  assert.equal(testSentence(fit({ known: false }), 0), "No ball counted yet: nothing to test.");
});

test("how far the ideal board is, and what the ideal board is", () => {
  const board = { available: true, shares: [0.0017, 0.0436, 0.239, 0.4245, 0.2466, 0.0427, 0.0018] };
  assert.equal(idealSentence(board), "The ideal board would put 31% in the middle; this board's balls roll " +
    "from peg to peg, so it puts 42% there.");
  assert.match(idealSentence({ available: false }), /^The ideal board would put 31% in the middle bin\.$/);
  // The board on the screen has 8 rows of pegs over 7 bins: 6 steps reach 7 bins.
  assert.match(rowsSentence, /6 left-or-right steps/);
  assert.match(rowsSentence, /all 7 bins/);
  assert.match(rowsSentence, /8 rows of pegs/);
  assert.doesNotMatch(rowsSentence, /six rows/i);
});

test("the frame rate in words", () => {
  assert.equal(frameRateText(59.7), "about 60 frames a second");
  assert.equal(frameRateText(7.46), "about 7.5 frames a second");
  assert.equal(frameRateText(0), "no frames yet");
});
