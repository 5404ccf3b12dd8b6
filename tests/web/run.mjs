// Runs every browser test file here (*.test.mjs; a new file needs no change
// here) side by side, their cases sharing one limit of cases at once, each
// case in its own browser (PEGDROP_WEB_JOBS, default 4; see slots.mjs). Each
// file's output is shown whole when it ends, with its own closing line.
//   node run.mjs [FILE-PATTERN [CASE-PATTERN]]
// The files take their settings from the environment (PEGDROP_WEB_DIR, ...).
import { fork } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { jobsWanted } from "./slots.mjs";

const [filePattern, casePattern] = process.argv.slice(2);
const onlyFiles = filePattern ? new RegExp(filePattern) : null;
const files = fs.readdirSync(import.meta.dirname)
  .filter((f) => f.endsWith(".test.mjs") && (!onlyFiles || onlyFiles.test(f))).sort();
if (files.length === 0) {
  console.log(`no test file matches ${filePattern}`);
  process.exit(1);
}

let free = jobsWanted();
const waiting = [];
const grant = () => {
  while (free > 0 && waiting.length > 0) {
    const [child, id] = waiting.shift();
    if (!child.connected) continue;
    free--;
    child.held++;
    child.send({ slotGranted: id });
  }
};

const run = (file) => new Promise((resolve) => {
  const started = Date.now();
  const child = fork(path.join(import.meta.dirname, file), casePattern ? [casePattern] : [], {
    env: { ...process.env, PEGDROP_WEB_SLOTS: "run.mjs" },
    stdio: ["ignore", "pipe", "pipe", "ipc"],
  });
  child.held = 0;
  let output = "";
  child.stdout.on("data", (d) => { output += d; });
  child.stderr.on("data", (d) => { output += d; });
  child.on("message", (message) => {
    if (message?.slotWanted !== undefined) waiting.push([child, message.slotWanted]);
    if (message?.slotFreed !== undefined) {
      free++;
      child.held--;
    }
    grant();
  });
  child.on("exit", (code, signal) => {
    free += child.held; // slots of a file that ended without giving them back
    grant();
    const seconds = ((Date.now() - started) / 1000).toFixed(1);
    process.stdout.write(`\n--- ${file} (${seconds} s)\n${output}`);
    if (code !== 0) console.log(`${file}: ${signal ? `ended by ${signal}` : `exit code ${code}`}`);
    resolve(code === 0);
  });
});

const passed = await Promise.all(files.map(run));
process.exitCode = passed.every(Boolean) ? 0 : 1;
