// The page's side of its workers (board.js over the runner's wasm): one for
// this board's distribution (seconds of work for a long list), one for the
// same for the quick boards' generator, one for the sample's test (quick, so
// that it never waits behind the others), one for quick boards, which a stop
// ends at once (the worker is dropped, another started when next asked).
// Nothing here computes: it posts and receives.

// `script`: the workers' script (board.js); `packed`: the wasm, gzipped, in
// base64; `around` wraps the answers' handler. Each worker starts when first asked.
export function startWorkers(script, packed, around = (f) => f) {
  const url = URL.createObjectURL(new Blob([script], { type: "text/javascript" }));
  let nextId = 1;

  function spawn() {
    const worker = new Worker(url);
    const waiting = new Map(); // id -> { resolve, reject, each }; the start's id is 0
    let failed = null;
    worker.onmessage = around((event) => {
      const m = event.data;
      const id = m.id ?? 0;
      const w = waiting.get(id);
      if (!w) return;
      if (m.kind === "quickBoard") {
        w.each(m);
        return;
      }
      waiting.delete(id);
      if (m.kind === "failed") w.reject(new Error(m.why));
      else w.resolve(m);
    });
    worker.onerror = (event) => {
      event.preventDefault();
      failed = new Error(event.message || "the worker failed");
      for (const w of waiting.values()) w.reject(failed);
      waiting.clear();
    };
    const started = new Promise((resolve, reject) => waiting.set(0, { resolve, reject }));
    worker.postMessage({ kind: "start", packed });
    const ask = async (message, each) => {
      await started;
      return new Promise((resolve, reject) => {
        if (failed) throw failed;
        const id = nextId++;
        waiting.set(id, { resolve, reject, each });
        worker.postMessage({ ...message, id });
      });
    };
    const end = () => {
      worker.terminate();
      for (const w of waiting.values()) w.resolve(null); // a stopped study: nothing more comes
      waiting.clear();
    };
    return { ask, end };
  }

  const workers = {};
  const get = (name) => workers[name] || (workers[name] = spawn());
  return {
    // This board's distribution for a list of frame times (milliseconds),
    // for the drawn program's generator (the C library's) or, with `common`,
    // the quick boards'.
    board: async (times, { common = false } = {}) => {
      // The common generator's in a worker of its own, so that the column's never waits behind it.
      const m = await get(common ? "common" : "board").ask({ kind: "board", times: Uint32Array.from(times), crt: !common });
      return { ...m.board, millis: m.millis };
    },
    // Counts of bins 0 to 6 tested against a board's shares.
    fit: async (counts, shares) =>
      (await get("fit").ask({ kind: "fit", counts: Array.from(counts), shares: Array.from(shares) })).fit,
    // Runs the boards of `pegdrop-sim --seed S --runs B --balls N --every E`
    // at `times`; each(board) as each ends. Resolves to true when all ran,
    // false when stopped.
    quick: async ({ seed, runs, balls, every = 0, times }, each) => {
      const m = await get("quick").ask({ kind: "quick", seed, runs, balls, every, times: Uint32Array.from(times) }, each);
      return m ? m.complete : false;
    },
    stopQuick: () => {
      if (workers.quick) workers.quick.end();
      delete workers.quick;
    },
    close: () => {
      for (const name of Object.keys(workers)) workers[name].end();
      URL.revokeObjectURL(url);
    },
  };
}
