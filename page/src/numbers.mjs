// The numbers of a run: the program's counters (balls counted, each bin's
// count) beside this board's own shares for the run's frame times (the
// workers compute them with the runner's code) and the ideal board, as the
// panel and the end page show them. No DOM here.
import { binomialRange } from "./stats.mjs";
import { frameRateText, idealSentence, rowsSentence, testSentence } from "./words.mjs";

export const Ideal = [1, 6, 15, 20, 15, 6, 1].map((n) => n / 64); // Binomial(6, 1/2)
export const IdealMean = 3;
export const IdealSd = Math.sqrt(1.5);

// The balls in the bins, their mean bin and its standard deviation.
export function summary(counts) {
  const binned = counts.bins.reduce((a, b) => a + b, 0);
  let mean = 0;
  let variance = 0;
  if (binned > 0) {
    counts.bins.forEach((n, k) => { mean += (k * n) / binned; });
    counts.bins.forEach((n, k) => { variance += ((k - mean) * (k - mean) * n) / binned; });
  }
  return { binned, mean, sd: Math.sqrt(variance) };
}

export const percent = (x) => `${(100 * x).toFixed(1)}%`;
// This board's shares as the runner prints them (%6.2f%%), to the last digit.
const boardPercent = (x) => `${(100 * x).toFixed(2)}%`;
const whole = (n) => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ",");

// Where this board's shares come from, in a line under the table.
function boardLine(view, rate) {
  const board = view.board;
  if (!view.available) return "This board's shares cannot be computed in this browser (it has no Web Workers or no DecompressionStream).";
  if (!board) return `This board's shares for this run's frame times: ${view.computing ? "computing…" : "after the first frames."}`;
  if (!board.available) return `This board's shares: not available (${board.unavailable}).`;
  const how = board.sampled
    ? `sampled: each share within ±${(100 * 1.96 * Math.max(...board.binError)).toFixed(2)} points`
    : "exact";
  return `This board's shares are for the first ${whole(board.frames)} frame times of this run ` +
    `(${frameRateText(board.fps)}; ${how})${view.computing ? "; the latest frames are being followed" : ""}. ` +
    `The run: ${rate}.`;
}

// `view`: { available, board, computing, fit, fps } from thisboard.mjs; without
// it the table has only the counts and the ideal board. The panel's pieces:
// the count, the table's head and its rows, and the sentences after it, so
// that the panel can write again only the pieces that changed.
export function numbersPieces(counts, view = null) {
  const s = summary(counts);
  const board = view && view.board && view.board.available ? view.board : null;
  const n = s.binned;
  // The latest test, of the counts it was given (at most a panel update behind).
  const fit = view && view.fit && board ? view.fit : null;
  const rows = counts.bins.map((c, k) => {
    let count = `${c}`;
    let range = "–";
    if (board && n > 0) {
      const [low, high] = binomialRange(n, board.shares[k]);
      range = `${low}–${high}`;
      if (c < low || c > high) {
        const above = c > high;
        count = `<span class="outside">${c}<span aria-hidden="true"> ${above ? "▲" : "▼"}</span>` +
          `<span class="unseen"> (${above ? "above" : "below"} its range)</span></span>`;
      }
    }
    return `<tr><td>${k}</td><td>${count}</td><td>${counts.total > 0 ? percent(c / counts.total) : "–"}</td>` +
      (view ? `<td class="board">${board ? boardPercent(board.shares[k]) : "–"}</td><td class="range">${range}</td>` : "") +
      `<td>${percent(Ideal[k])}</td></tr>`;
  });
  const head = "<th scope=\"col\">Bin</th><th scope=\"col\">Count</th><th scope=\"col\">Share</th>" +
    (view ? "<th scope=\"col\" class=\"board\">This board</th><th scope=\"col\" class=\"range\">95% range</th>" : "") +
    "<th scope=\"col\">Ideal share</th>";
  const boardStats = board ? `this board ${board.mean.toFixed(2)}, ` : "";
  const boardSd = board ? `this board ${board.sd.toFixed(2)}, ` : "";
  const after = [`<p class="numbers-stats">Mean bin ${n ? s.mean.toFixed(2) : "–"} (${boardStats}ideal ${IdealMean.toFixed(2)}), ` +
    `standard deviation ${n ? s.sd.toFixed(2) : "–"} (${boardSd}ideal ${IdealSd.toFixed(2)}).</p>`];
  if (view) {
    if (board && n > 0) {
      after.push("<p class=\"numbers-legend\">▲ ▼ a count above or below the range 95 in 100 samples " +
        "of this many balls from this board fall in.</p>");
    }
    after.push(`<p class="numbers-test">${board ? (fit ? testSentence(fit, fit.counts.reduce((a, b) => a + b, 0))
      : n > 0 ? "Testing our sample against this board…" : testSentence(null, 0)) : ""}</p>`,
    `<p class="numbers-ideal">${idealSentence(view.board)}</p>`);
  }
  after.push(`<p class="numbers-why">${rowsSentence}</p>`);
  if (view) after.push(`<p class="numbers-rate">${boardLine(view, frameRateText(view.fps))}</p>`);
  return { count: `<p class="numbers-count">Balls counted: <b>${counts.total}</b></p>`, head, rows, after };
}

// The pieces as one text.
export function piecesHtml({ count, head, rows, after }) {
  return count +
    "<table><caption class=\"unseen\">Balls in each bin, left to right, beside this board's own shares, the range " +
    "95 in 100 samples of this size from this board fall in, and the ideal board's shares</caption>" +
    `<thead><tr>${head}</tr></thead><tbody>${rows.join("")}</tbody></table>${after.join("")}`;
}

export const numbersHtml = (counts, view = null) => piecesHtml(numbersPieces(counts, view));
