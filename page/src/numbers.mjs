// The numbers of a run: the program's counters (balls counted, each bin's
// count) beside the ideal board, as the panel, the end page and the CSV show
// them. No DOM here.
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

export function numbersHtml(counts) {
  const s = summary(counts);
  let rows = "";
  counts.bins.forEach((n, k) => {
    rows += `<tr><td>${k}</td><td>${n}</td><td>${counts.total > 0 ? percent(n / counts.total) : "–"}</td>` +
      `<td>${percent(Ideal[k])}</td></tr>`;
  });
  return `<p class="numbers-count">Balls counted: <b>${counts.total}</b></p>` +
    "<table><caption class=\"unseen\">Balls in each bin, left to right, beside the ideal board's shares</caption>" +
    "<thead><tr><th scope=\"col\">Bin</th><th scope=\"col\">Count</th><th scope=\"col\">Share</th>" +
    `<th scope="col">Ideal share</th></tr></thead><tbody>${rows}</tbody></table>` +
    `<p class="numbers-stats">Mean bin ${s.binned ? s.mean.toFixed(2) : "–"} (ideal ${IdealMean.toFixed(2)}), ` +
    `standard deviation ${s.binned ? s.sd.toFixed(2) : "–"} (ideal ${IdealSd.toFixed(2)}).</p>` +
    "<p class=\"numbers-why\">The ideal board is a fair coin at each of six rows (Binomial(6, ½)); this board's balls " +
    "bounce and roll from peg to peg instead, so they stray less from the middle and the spread is narrower.</p>";
}

// The runner's names for the same columns (pegdrop-sim --format csv).
export function csvOf(counts) {
  let csv = "bin,count,share,ideal_share\n";
  counts.bins.forEach((n, k) => {
    csv += `${k},${n},${counts.total > 0 ? String(n / counts.total) : ""},${String(Ideal[k])}\n`;
  });
  return csv;
}
