// The shipped page carries no test or benchmark code: the names its wasm
// imports and exports (read through the page's own glue, which maps the
// minified wasm names to the functions' names) and the page's text hold no
// replay of the benchmark's floor and no test control or hook. The test
// page, built from the same sources with both, shows that the check sees
// them.
//   PEGDROP_WEB_DIR=WEB-DIR node tests/web/names.test.mjs
import fs from "node:fs";
import { programWasm } from "../../page/build/packwasm.mjs";
import path from "node:path";
import { check, runCases } from "./lib.mjs";

const webDir = process.env.PEGDROP_WEB_DIR || "build-web";

// What must not be in the shipped page.
const Forbidden = [
  { what: "the benchmark floor's replay", pattern: /replay|GlFrame/i },
  { what: "a test control", pattern: /pegdropTest|testcontrol|fixScene|freezeClock/i },
  { what: "a test hook", pattern: /TestFrameHook|TestTick|testHook/i },
];

// The page's wasm module and the glue's names for its imports and exports.
function readPage(file) {
  const text = fs.readFileSync(file, "utf8");
  const wasm = programWasm(text); // carried gzipped (page/build/packwasm.mjs)
  check(wasm.length > 0, `${file} holds no wasm`);
  const module = new WebAssembly.Module(wasm);
  // The import object: "a":_emscripten_glClear,... (asmLibraryArg or wasmImports).
  const importObject = text.match(/(?:asmLibraryArg|wasmImports)\s*=\s*\{([^}]*)\}/);
  const importNames = new Map();
  for (const m of (importObject ? importObject[1] : "").matchAll(/"?([\w$]+)"?\s*:\s*([\w$]+)/g)) {
    importNames.set(m[1], m[2]);
  }
  // Exports: Module["_main"]=...Module["asm"]["na"] (or wasmExports["na"]).
  const exportNames = new Map();
  for (const m of text.matchAll(/Module\["(\w+)"\]\s*=\s*(?:function\(\)\{return\()?[\w$]+\s*=\s*Module\["\w+"\]\s*=\s*(?:Module\["asm"\]|wasmExports)\["(\w+)"\]/g)) {
    exportNames.set(m[2], m[1]);
  }
  // The memory and the table: wasmMemory=Module["asm"]["la"].
  for (const m of text.matchAll(/([\w$]+)\s*=\s*(?:Module\["asm"\]|wasmExports)\["(\w+)"\]/g)) {
    if (!exportNames.has(m[2]) && !m[1].startsWith("_")) exportNames.set(m[2], m[1]);
  }
  const imports = WebAssembly.Module.imports(module).map((i) => ({
    wasm: i.name, kind: i.kind, name: importNames.get(i.name) ?? (importObject ? undefined : i.name),
  }));
  const exports = WebAssembly.Module.exports(module).map((e) => ({
    wasm: e.name, kind: e.kind, name: exportNames.get(e.name) ?? e.name,
  }));
  return { text, imports, exports };
}

function forbiddenIn(names) {
  const found = [];
  for (const row of Forbidden) {
    for (const name of names) if (row.pattern.test(name)) found.push(`${name} (${row.what})`);
  }
  return found;
}

const shipped = () => readPage(path.join(webDir, "pegdrop.html"));
const testPage = () => readPage(path.join(webDir, "pegdrop-test.html"));

await runCases([
  ["the shipped page's wasm imports and exports name no replay, test control or hook", () => {
    const { imports, exports } = shipped();
    const unnamed = imports.filter((i) => !i.name).map((i) => i.wasm);
    check(unnamed.length === 0, `imports the glue does not name: ${unnamed.join(", ")}`);
    console.log(`    imports (${imports.length}): ${imports.map((i) => i.name).sort().join(" ")}`);
    console.log(`    exports (${exports.length}): ${exports.map((e) => e.name).sort().join(" ")}`);
    const found = forbiddenIn([...imports, ...exports].map((n) => n.name));
    check(found.length === 0, `in the shipped page: ${found.join(", ")}`);
  }],
  ["the shipped page's text names no replay, test control or hook", () => {
    const words = new Set(shipped().text.match(/[A-Za-z_$][\w$]*/g));
    const found = forbiddenIn(words);
    check(found.length === 0, `in the shipped page's text: ${found.join(", ")}`);
  }],
  ["the test page's names show its replay and test controls (the check sees them)", () => {
    const { exports } = testPage();
    const names = exports.map((e) => e.name);
    for (const wanted of ["_pegdropTestReplayFrame", "_pegdropTestCaptureFrame", "_pegdropTestFixScene"]) {
      check(names.includes(wanted), `the test page exports no ${wanted}: ${names.join(" ")}`);
    }
    check(forbiddenIn(names).length >= 3, "the forbidden names are not recognised");
  }],
]);
