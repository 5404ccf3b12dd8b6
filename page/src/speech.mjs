// What the live region says: a change of state at once ("Paused", "Going
// on", the result at the end), the counts while running at most once in a
// while and never the same sentence twice in a row. No DOM here.
import { summary } from "./numbers.mjs";
import { whole } from "./stats.mjs";

export const RunningGapMs = 15000;

// Not toLocaleString: it builds a formatter at every call, many times the cost of the rest.
const count = whole;

// "the middle bin", "the leftmost bin", "bin 2 from the left", ...: where most balls are.
export function whereMost(bins) {
  let most = 0;
  bins.forEach((n, k) => { if (n > bins[most]) most = k; });
  const middle = (bins.length - 1) / 2;
  if (most === middle) return "the middle bin";
  if (most === 0) return "the leftmost bin";
  if (most === bins.length - 1) return "the rightmost bin";
  return most < middle ? `bin ${most + 1} from the left` : `bin ${bins.length - most} from the right`;
}

export function runningSentence(counts) {
  const s = summary(counts);
  return `${count(counts.total)} balls counted` +
    (s.binned ? `, mean bin ${s.mean.toFixed(2)}, standard deviation ${s.sd.toFixed(2)}` : "") + ".";
}

export function endedSentence(counts) {
  if (!counts || counts.total === 0) return "Ended: no ball counted.";
  return `Ended: ${count(counts.total)} ${counts.total === 1 ? "ball" : "balls"}, most in ${whereMost(counts.bins)}.`;
}

// speaker(say): { now(text), running(text, at) }: `now` says a change at
// once; `running` says the counts only RunningGapMs after the last sentence
// and only when they differ from it.
export function speaker(say) {
  let last = "";
  let lastAt = -Infinity;
  const put = (text, at) => { last = text; lastAt = at; say(text); };
  return {
    now: (text, at) => put(text, at),
    running: (text, at) => {
      if (text === last || at - lastAt < RunningGapMs) return false;
      put(text, at);
      return true;
    },
  };
}
