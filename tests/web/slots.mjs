// How many browser cases run at once. Alone, a test file runs up to
// PEGDROP_WEB_JOBS of its cases side by side (default 4); started by run.mjs,
// which runs the files side by side, it asks run.mjs for each slot, so that
// all the files together keep to the one limit.
export const defaultJobs = 4;

export function jobsWanted() {
  const jobs = Number(process.env.PEGDROP_WEB_JOBS || defaultJobs);
  if (!Number.isInteger(jobs) || jobs < 1) throw new Error(`PEGDROP_WEB_JOBS: not a positive whole number`);
  return jobs;
}

// acquireSlot(): resolves to a function that gives the slot back.
export const acquireSlot = process.send && process.env.PEGDROP_WEB_SLOTS === "run.mjs"
  ? parentSlots() : localSlots(jobsWanted());

function localSlots(jobs) {
  let free = jobs;
  const waiting = [];
  const release = () => {
    const next = waiting.shift();
    if (next) next(release);
    else free++;
  };
  return () => new Promise((resolve) => {
    if (free > 0) {
      free--;
      resolve(release);
    } else {
      waiting.push(resolve);
    }
  });
}

// Each request is answered with its own id once a slot is free; the channel
// is only held open while a request waits, so the file ends when it is done.
function parentSlots() {
  let nextId = 0;
  const granted = new Map();
  process.on("message", (message) => {
    const resolve = granted.get(message?.slotGranted);
    if (!resolve) return;
    granted.delete(message.slotGranted);
    if (granted.size === 0) process.channel?.unref();
    resolve(() => process.send({ slotFreed: message.slotGranted }));
  });
  process.channel?.unref();
  return () => new Promise((resolve) => {
    const id = nextId++;
    granted.set(id, resolve);
    process.channel?.ref();
    process.send({ slotWanted: id });
  });
}
