// What the quick boards show a class, and the samples kept: the spread of
// the boards, their pooled shares against this board's, the middle bin's
// share against balls counted in its funnel, and the list of samples.
// No DOM here.
import { funnelChart, spreadChart } from "../charts/charts.mjs";
import { binomialRange, percent, pooled, shares, total, whole } from "./stats.mjs";
import { frameRateText } from "./words.mjs";

const Middle = 3;
const escape = (s) => String(s).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");

// One line on how far along a set is.
export function quickStatus(quick) {
  if (!quick) return "";
  const { set, boards } = quick;
  if (!quick.done) return `Running ${set.label} from seed ${quick.seed}: ${boards.length} of ${set.runs} done.`;
  const time = `${quick.seconds.toFixed(1)} s`;
  return quick.stopped
    ? `Stopped after ${boards.length} of ${set.runs} boards (${time}).`
    : `${set.label}, seeds ${quick.seed} to ${quick.seed + set.runs - 1}: done in ${time}.`;
}

// The results of a set (while it runs, of the boards done).
export function quickHtml(quick) {
  if (!quick || quick.boards.length === 0) return "";
  const counts = quick.boards.map((b) => b.counts);
  const board = quick.board;
  const all = pooled(counts);
  const n = quick.set.balls;
  const middles = counts.map((c) => shares(c)[Middle]);
  let out = spreadChart({ boards: counts, board });
  const pooledShares = shares(all);
  out += `<p class="quick-pooled">Pooled over ${quick.boards.length} board${quick.boards.length === 1 ? "" : "s"} ` +
    `(${whole(total(all))} balls): middle bin ${percent(pooledShares[Middle], 1)}` +
    (board ? `, this board ${percent(board.shares[Middle], 1)}` : "") + ".";
  if (counts.length > 1) {
    out += ` Boards of ${whole(n)} balls put between ${percent(Math.min(...middles), 0)} and ` +
      `${percent(Math.max(...middles), 0)} in the middle`;
    if (board) {
      const [low, high] = binomialRange(n, board.shares[Middle]);
      const inside = middles.filter((m) => m * n >= low && m * n <= high).length;
      out += `; 95 in 100 samples of ${whole(n)} from this board fall between ${percent(low / n, 0)} and ` +
        `${percent(high / n, 0)}, and ${inside} of these ${counts.length} did`;
    }
    out += ".";
  }
  out += "</p>";
  out += funnelChart({ series: quick.boards.map((b) => b.series || []), centre: board ? board.shares[Middle] : undefined });
  out += `<p class="quick-rate">At this run's frame times (${frameRateText(quick.rate.fps)}), the same boards as ` +
    `<code>pegdrop-sim --seed ${quick.seed} --runs ${quick.set.runs} --balls ${quick.set.balls}</code> gives at them.</p>`;
  return out;
}

// The samples kept, side by side: one line each.
export function samplesHtml(samples, current) {
  const items = samples.map((s) => {
    const n = s.boards.reduce((sum, b) => sum + total(b.counts), 0);
    const middle = shares(pooled(s.boards.map((b) => b.counts)))[Middle];
    const when = new Date(s.date).toISOString().slice(11, 16);
    return `<li>${escape(s.label)}: ${whole(n)} balls, middle ${percent(middle, 1)}, ${frameRateText(s.fps)}` +
      `${s.seed !== null ? `, first seed ${s.seed}` : ""} (${when} UTC)</li>`;
  });
  if (current) items.push(`<li>${escape(current)}</li>`);
  return items.length ? `<ol class="samples-list">${items.join("")}</ol>` : "<p>None yet.</p>";
}
