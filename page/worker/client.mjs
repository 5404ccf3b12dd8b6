// The page's side of its workers (worker.js): one for this board's numbers
// (its distribution, the sample's test), one for quick boards, which a stop
// ends at once (the worker is dropped and another started when next asked).
// Everything here only posts and receives messages: the work is the workers'.

// `script`: the worker's whole script (worker.js and the glue); `wasm`: the
// wasm's bytes. Resolves to { board, fit, quick, stopQuick, close }.
export async function startWorkers(script, wasm) {
  const module = await WebAssembly.compile(wasm);
  const url = URL.createObjectURL(new Blob([script], { type: "text/javascript" }));
  let nextId = 1;

  function spawn() {
    const worker = new Worker(url);
    const waiting = new Map(); // id -> { resolve, reject, each }
    let failed = null;
    worker.onmessage = (event) => {
      const m = event.data;
      const w = waiting.get(m.id);
      if (!w) return;
      if (m.kind === "quickBoard") {
        w.each(m);
        return;
      }
      waiting.delete(m.id);
      if (m.kind === "failed") w.reject(new Error(m.why));
      else w.resolve(m);
    };
    worker.onerror = (event) => {
      failed = new Error(event.message || "the worker failed");
      for (const w of waiting.values()) w.reject(failed);
      waiting.clear();
    };
    const started = new Promise((resolve, reject) => waiting.set(undefined, { resolve, reject }));
    worker.postMessage({ kind: "start", module });
    const ask = (message, each) => started.then(() => new Promise((resolve, reject) => {
      if (failed) throw failed;
      const id = nextId++;
      waiting.set(id, { resolve, reject, each });
      worker.postMessage({ ...message, id });
    }));
    const end = () => {
      worker.terminate();
      for (const w of waiting.values()) w.resolve(null); // a stopped study: nothing more comes
      waiting.clear();
    };
    return { ask, end, started };
  }

  const numbers = spawn();
  await numbers.started;
  let quick = null;

  return {
    // This board's distribution for a list of frame times (milliseconds).
    board: async (times) => {
      const m = await numbers.ask({ kind: "board", times: Uint32Array.from(times) });
      return { ...m.board, millis: m.millis };
    },
    // Counts of bins 0 to 6 against the board last asked for.
    fit: async (counts) => (await numbers.ask({ kind: "fit", counts: Array.from(counts) })).fit,
    // Runs the boards of `pegdrop-sim --seed S --runs B --balls N --every E`
    // at `times`; each(board) as each ends. Resolves to true when all ran,
    // false when stopped.
    quick: async ({ seed, runs, balls, every = 0, times }, each) => {
      if (!quick) quick = spawn();
      const m = await quick.ask({ kind: "quick", seed, runs, balls, every, times: Uint32Array.from(times) }, each);
      return m ? m.complete : false;
    },
    stopQuick: () => {
      if (quick) quick.end();
      quick = null;
    },
    close: () => {
      numbers.end();
      if (quick) quick.end();
      URL.revokeObjectURL(url);
    },
  };
}
