// The numbers the panel shows around a sample, from this board's shares (the
// worker computes those with the runner's code): where a bin's count falls
// for a sample of this size, the funnel of a share against balls counted,
// the frame rate of a list of frame times, and numbers as the page writes them.

export const BinCount = 7;
export const IdealShares = [1, 6, 15, 20, 15, 6, 1].map((n) => n / 64); // Binomial(6, 1/2)

// ln Γ(x) for x > 0 (Lanczos, g = 7, 9 terms: about 15 digits).
const Lanczos = [0.99999999999980993, 676.5203681218851, -1259.1392167224028, 771.32342877765313,
  -176.61502916214059, 12.507343278686905, -0.13857109526572012, 9.9843695780195716e-6, 1.5056327351493116e-7];
export function logGamma(x) {
  if (x < 0.5) return Math.log(Math.PI / Math.sin(Math.PI * x)) - logGamma(1 - x);
  const z = x - 1;
  let a = Lanczos[0];
  const t = z + 7.5;
  for (let i = 1; i < 9; i++) a += Lanczos[i] / (z + i);
  return 0.5 * Math.log(2 * Math.PI) + (z + 0.5) * Math.log(t) - t + Math.log(a);
}

// The central range of a Binomial(n, p) count that holds at least `level` of
// samples: [low, high] with P(X < low) <= (1 - level) / 2 and
// P(X > high) <= (1 - level) / 2, each as tight as that allows.
// The panel asks for the same few ranges at every update: the latest are kept.
const rangesKept = new Map();
export function binomialRange(n, p, level = 0.95) {
  const key = `${n} ${p} ${level}`;
  let range = rangesKept.get(key);
  if (!range) {
    range = computeRange(n, p, level);
    if (rangesKept.size >= 256) rangesKept.delete(rangesKept.keys().next().value);
    rangesKept.set(key, range);
  }
  return [range[0], range[1]];
}
function computeRange(n, p, level) {
  if (!(n > 0) || !(p > 0)) return [0, 0];
  if (p >= 1) return [n, n];
  const tail = (1 - level) / 2;
  // The terms from the mode outwards by their ratios, until they no longer matter.
  const mode = Math.min(n, Math.floor((n + 1) * p));
  const logMode = logGamma(n + 1) - logGamma(mode + 1) - logGamma(n - mode + 1) +
    mode * Math.log(p) + (n - mode) * Math.log1p(-p);
  const odds = p / (1 - p);
  const below = [];
  for (let k = mode, term = 1; k > 0 && term > 1e-17; k--) {
    term *= (k / (n - k + 1)) / odds;
    below.push(term);
  }
  const above = [];
  for (let k = mode, term = 1; k < n && term > 1e-17; k++) {
    term *= ((n - k) / (k + 1)) * odds;
    above.push(term);
  }
  const scale = Math.exp(logMode);
  const terms = below.reverse().concat([1], above).map((t) => t * scale);
  const first = mode - below.length;
  // Cumulative from each end, so that neither tail loses its small terms.
  let low = first;
  for (let k = 0, sum = 0; k < terms.length; k++) {
    sum += terms[k];
    if (sum > tail) { low = first + k; break; }
  }
  let high = first + terms.length - 1;
  for (let k = terms.length - 1, sum = 0; k >= 0; k--) {
    sum += terms[k];
    if (sum > tail) { high = first + k; break; }
  }
  return [low, high];
}

// Each bin's range for a sample of n balls from a board with these shares.
export const binRanges = (n, shares, level = 0.95) => shares.map((p) => binomialRange(n, p, level));

// Which counts fall outside their bin's range.
export const outside = (counts, ranges) => counts.map((c, k) => c < ranges[k][0] || c > ranges[k][1]);

// The 95 % funnel of a share against balls counted: for each n, where the
// share of n balls from this board falls.
export const funnel = (p, ns, level = 0.95) => ns.map((n) => {
  const [low, high] = binomialRange(n, p, level);
  return { n, low: low / n, high: high / n };
});

// Frames a second and seconds of frame time of a list of frame times (ms).
export function frameRate(times) {
  let millis = 0;
  for (const t of times) millis += t;
  return { frames: times.length, seconds: millis / 1000, fps: millis > 0 ? (1000 * times.length) / millis : 0 };
}

// At most `digits` significant digits, trailing zeros dropped ("0.424510" ->
// "0.42451"), as the runner's CSV writes shortened numbers; "" for none.
export function significant(x, digits = 6) {
  if (x === null || x === undefined || Number.isNaN(x)) return "";
  if (x === 0) return "0";
  const text = x.toPrecision(digits);
  const [mantissa, exponent] = text.split("e");
  const trimmed = mantissa.includes(".") ? mantissa.replace(/0+$/, "").replace(/\.$/, "") : mantissa;
  return exponent === undefined ? trimmed : `${trimmed}e${exponent}`;
}

// A share as a percentage with `places` decimals ("42.45 %" style without the space).
export const percent = (x, places = 1) => `${(100 * x).toFixed(places)}%`;

// Whole numbers with thousands separated ("1,234").
export const whole = (n) => String(Math.round(n)).replace(/\B(?=(\d{3})+(?!\d))/g, ",");

// The sum of a list of counts.
export const total = (counts) => counts.reduce((a, b) => a + b, 0);

// Shares of the counts (0 each when there are none).
export function shares(counts) {
  const n = total(counts);
  return counts.map((c) => (n > 0 ? c / n : 0));
}

// The pooled counts of several samples, bin by bin.
export const pooled = (samples) => samples.reduce((sum, counts) => sum.map((s, k) => s + counts[k]),
  new Array(BinCount).fill(0));
