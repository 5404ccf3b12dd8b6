// The panel's small charts as SVG text of our own (a few shapes each; a
// charting library would cost more than the page's budget allows and draw
// no clearer): the sample beside this board and the ideal, the quick boards'
// spread, and the centre bin's share against balls with its 95 % funnel.
import { BinCount, IdealShares, binomialRange, funnel, shares as sharesOf, total, whole } from "../src/stats.mjs";

const Width = 280;
const Height = 150;
const Left = 34; // room for the share axis
const Right = 6;
const Top = 8;
const Bottom = 20; // room for the bin numbers
const plotWidth = Width - Left - Right;
const plotHeight = Height - Top - Bottom;
const slot = plotWidth / BinCount;

const f = (x) => (Math.round(x * 10) / 10).toString();
const escape = (s) => String(s).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");

// A share axis from 0 to a round top at least `largest`.
function shareAxis(largest) {
  const step = largest > 0.5 ? 0.2 : largest > 0.2 ? 0.1 : 0.05;
  const top = Math.min(1, Math.max(step, Math.ceil((largest * 1.05) / step) * step));
  const y = (share) => Top + plotHeight * (1 - Math.min(share, top) / top);
  let out = "";
  for (let v = 0; v <= top + 1e-9; v += step) {
    out += `<line class="grid" x1="${Left}" x2="${Width - Right}" y1="${f(y(v))}" y2="${f(y(v))}"/>` +
      `<text class="axis" x="${Left - 4}" y="${f(y(v) + 4)}" text-anchor="end">${Math.round(100 * v)}%</text>`;
  }
  return { y, grid: out };
}

function binNumbers() {
  let out = "";
  for (let k = 0; k < BinCount; k++) {
    out += `<text class="axis" x="${f(Left + slot * (k + 0.5))}" y="${Height - 6}" text-anchor="middle">${k}</text>`;
  }
  return out;
}

function frame(id, title, description, body) {
  return `<svg class="chart" viewBox="0 0 ${Width} ${Height}" role="img" aria-labelledby="${id}-t ${id}-d" ` +
    `xmlns="http://www.w3.org/2000/svg"><title id="${id}-t">${escape(title)}</title>` +
    `<desc id="${id}-d">${escape(description)}</desc>${body}</svg>`;
}

// The sample's shares as bars; this board's expected share as a mark with
// its 95 % range for a sample of this size as a whisker; the ideal's as a
// second set of marks (class "ideal", left out when showIdeal is false).
// A bar whose count falls outside the range has class "outside".
export function sampleChart({ counts, board, showIdeal = true, id = "sample-chart" }) {
  const n = total(counts);
  const share = sharesOf(counts);
  const ranges = board && n > 0 ? board.shares.map((p) => binomialRange(n, p)) : null;
  const largest = Math.max(...share, ...(board ? board.shares : []),
    ...(ranges ? ranges.map((r) => r[1] / n) : []), ...(showIdeal ? IdealShares : []));
  const { y, grid } = shareAxis(largest);
  let body = grid;
  for (let k = 0; k < BinCount; k++) {
    const x = Left + slot * k;
    const out = ranges && (counts[k] < ranges[k][0] || counts[k] > ranges[k][1]);
    body += `<rect class="bar${out ? " outside" : ""}" x="${f(x + slot * 0.2)}" y="${f(y(share[k]))}" ` +
      `width="${f(slot * 0.6)}" height="${f(y(0) - y(share[k]))}"/>`;
    if (board) {
      const middle = x + slot / 2;
      if (ranges) {
        const [low, high] = ranges[k];
        body += `<path class="range" d="M${f(middle)} ${f(y(low / n))}V${f(y(high / n))}` +
          `M${f(middle - 4)} ${f(y(low / n))}h8M${f(middle - 4)} ${f(y(high / n))}h8"/>`;
      }
      body += `<path class="board" d="M${f(x + slot * 0.12)} ${f(y(board.shares[k]))}h${f(slot * 0.76)}"/>`;
    }
    if (showIdeal) {
      const cx = x + slot / 2;
      const cy = y(IdealShares[k]);
      body += `<path class="ideal" d="M${f(cx)} ${f(cy - 4)}l4 4l-4 4l-4 -4z"/>`;
    }
  }
  body += binNumbers();
  const description = `Bars: the share of our ${n} balls in each bin, left to right.` +
    (board ? " Lines: this board's own share, with the range a sample of this size falls in 95 times in 100." : "") +
    (showIdeal ? " Diamonds: the ideal board's share." : "");
  return frame(id, "Our sample beside this board", description, body);
}

// The quick boards: each board's share of each bin as a dot (spread a
// little sideways so that they do not hide each other), the pooled share as
// a bar, this board's share as a line.
export function spreadChart({ boards, board, id = "spread-chart" }) {
  const boardShares = boards.map(sharesOf);
  const pooled = sharesOf(boards.reduce((s, c) => s.map((v, k) => v + c[k]), new Array(BinCount).fill(0)));
  const largest = Math.max(...pooled, ...boardShares.flat(), ...(board ? board.shares : []));
  const { y, grid } = shareAxis(largest);
  let body = grid;
  // Every dot in one path (a circle of radius 2 as two arcs): hundreds of
  // elements would cost the page more to lay out than the rest of the panel.
  let dots = "";
  for (let k = 0; k < BinCount; k++) {
    const x = Left + slot * k;
    body += `<rect class="pooled" x="${f(x + slot * 0.15)}" y="${f(y(pooled[k]))}" width="${f(slot * 0.7)}" ` +
      `height="${f(y(0) - y(pooled[k]))}"/>`;
    boardShares.forEach((s, i) => {
      const spread = boards.length > 1 ? (((i * 0.618034) % 1) - 0.5) * slot * 0.5 : 0;
      dots += `M${f(x + slot / 2 + spread - 2)} ${f(y(s[k]))}a2 2 0 1 0 4 0a2 2 0 1 0-4 0`;
    });
    if (board) body += `<path class="board" d="M${f(x + slot * 0.08)} ${f(y(board.shares[k]))}h${f(slot * 0.84)}"/>`;
  }
  if (dots) body += `<path class="dots" d="${dots}"/>`;
  body += binNumbers();
  return frame(id, "How much boards differ", `Dots: each of ${boards.length} boards' share of each bin. ` +
    `Bars: all of them pooled.${board ? " Lines: this board's own share." : ""}`, body);
}

// The centre bin's share against balls counted (a log scale), one line per
// quick board, inside the funnel where 95 in 100 samples of that many balls
// from this board fall; the funnel narrows as balls are counted.
export function funnelChart({ series, centre, id = "funnel-chart" }) {
  // From 10 balls on: below that a share jumps by tenths and says little.
  const shown = series.map((s) => s.filter((p) => p.balls >= 10));
  const counted = shown.flatMap((s) => s.map((p) => p.balls));
  const last = Math.max(100, ...counted);
  const first = Math.max(10, Math.min(last / 10, ...counted));
  const x = (n) => Left + plotWidth * (Math.log(n / first) / Math.log(last / first));
  const ns = [];
  for (let i = 0; i <= 40; i++) ns.push(Math.max(1, Math.round(first * Math.pow(last / first, i / 40))));
  const band = centre === undefined ? [] : funnel(centre, [...new Set(ns)]);
  const largest = Math.max(0.05, ...band.map((b) => b.high), ...shown.flatMap((s) => s.map((p) => p.counts[3] / p.balls)));
  const { y, grid } = shareAxis(largest);
  let body = grid;
  if (band.length > 0) {
    body += `<path class="funnel" d="M${band.map((b) => `${f(x(b.n))} ${f(y(b.high))}`).join("L")}` +
      `L${[...band].reverse().map((b) => `${f(x(b.n))} ${f(y(b.low))}`).join("L")}z"/>` +
      `<path class="board" d="M${Left} ${f(y(centre))}H${Width - Right}"/>`;
  }
  // Every board's line in one path, as the dots above.
  const walks = shown.filter((s) => s.length > 0)
    .map((s) => `M${s.map((p) => `${f(x(p.balls))} ${f(y(p.counts[3] / p.balls))}`).join("L")}`).join("");
  if (walks) body += `<path class="walks" d="${walks}"/>`;
  for (const n of [10, 100, 1000, 10000]) {
    if (n < first || n > last) continue;
    const anchor = x(n) > Width - Right - 12 ? "end" : x(n) < Left + 12 ? "start" : "middle";
    body += `<text class="axis" x="${f(x(n))}" y="${Height - 6}" text-anchor="${anchor}">${whole(n)} balls</text>`;
  }
  return frame(id, "The middle bin's share as balls are counted",
    "Lines: the middle bin's share of each board as its balls are counted (balls on a log scale). " +
    "Band: where 95 in 100 samples of that many balls from this board fall; it narrows as balls are counted.", body);
}
