// The simulation compiled to wasm (the runner under node) against the native
// runner: the same text, byte for byte, for the same seeds and generator.
//   node runner.test.mjs NATIVE-RUNNER WASM-RUNNER.js
// (or PEGDROP_SIM and PEGDROP_SIM_JS for the two, as run.mjs starts it)
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { checkEqual, runCases } from "./lib.mjs";

// The two paths are taken off the command line, so that runCases sees only a
// name pattern after them.
const [nativeRunner, wasmRunner] = process.argv.length >= 4 ? process.argv.splice(2, 2)
  : [process.env.PEGDROP_SIM, process.env.PEGDROP_SIM_JS];
if (!nativeRunner || !wasmRunner) throw new Error("no runners: give their paths, or PEGDROP_SIM and PEGDROP_SIM_JS");
const run = async (command, args) =>
  (await promisify(execFile)(command, args, { encoding: "utf8", maxBuffer: 1 << 26 })).stdout;
const compare = (args) => async () => {
  const [native, wasm] = await Promise.all([run(nativeRunner, args), run(process.execPath, [wasmRunner, ...args])]);
  if (native !== wasm) {
    const a = native.split("\n");
    const b = wasm.split("\n");
    const first = a.findIndex((line, i) => line !== b[i]);
    checkEqual(b[first], a[first], `line ${first + 1} of pegdrop-sim ${args.join(" ")}`);
  }
  checkEqual(native.length > 1000, true, "a full report");
};

await runCases([
  ["--seed 1 --dump", compare(["--seed", "1", "--dump"])],
  ["--seed 3 --dump", compare(["--seed", "3", "--dump"])],
  ["--seed 7 --dump", compare(["--seed", "7", "--dump"])],
  ["--seed 3 --format json, frame times in turn", compare(["--seed", "3", "--format", "json", "--frame-ms-list", "16,17,33,1"])],
  // The web build runs one board at a time whatever --jobs says; the native one here runs four.
  ["--runs 4 --jobs 4 --format jsonl", compare(["--seed", "5", "--balls", "300", "--runs", "4", "--jobs", "4", "--format", "jsonl"])],
  ["--runs 4 --jobs 4, text summary", compare(["--seed", "5", "--balls", "300", "--runs", "4", "--jobs", "4"])],
  ["--seed 7 --format csv, this board's values on every row", compare(["--seed", "7", "--balls", "3000", "--format", "csv"])],
  ["--board-only over a range of frame times", compare(["--board-only", "--frame-ms", "10:50:20", "--format", "json"])],
]);
