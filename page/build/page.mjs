// The page's build step: the shell (shell.html), its style (style.css) and
// its script (src/main.mjs and what it imports, as one classic script) in the
// one file emscripten takes as its --shell-file, which then adds the program
// at {{{ SCRIPT }}}. Nothing in the result is fetched. The workers' wasm
// (workers/, built by emscripten) goes in as text, gzipped and in base64 (a
// worker unpacks it with the browser's own DecompressionStream): 60 % of its
// size in base64 alone.
//   node page/build/page.mjs OUTPUT PROTOCOL-HEADER ICON-SVG [WORKER-WASM]
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { bundle } from "./bundle.mjs";
import { iconUrl, protocolModule } from "./protocol.mjs";

const room = path.resolve(import.meta.dirname, "..");

// The shell with its parts put in; `parts` gives the text of each @NAME@.
export function fillShell(shell, parts) {
  return shell.replace(/@([A-Z]+)@/g, (whole, name) => {
    if (!(name in parts)) throw new Error(`shell.html: nothing for ${whole}`);
    return parts[name];
  });
}

// The wasm as the page carries it: gzip (the same bytes from the same input
// on every build: no time or name in the header), then base64.
export const packedWasm = (bytes) => zlib.gzipSync(bytes, { level: 9 }).toString("base64");

// `workerWasm`: the workers' wasm; without it the page has no workers (its
// numbers say so).
// The script as it ships: without its comment lines, indentation and empty
// lines (a fifth of its size). Line ends stay, so nothing else changes; the
// one template text over two lines holds code there, not text.
export function shipped(script) {
  return script.split("\n").filter((line) => !/^\s*\/\//.test(line))
    .map((line) => line.trimStart()).filter((line) => line !== "").join("\n");
}

export function buildPage({ header, svg, workerWasm = null }) {
  const generated = {
    [path.join(room, "src/protocol.mjs")]: protocolModule(header),
    [path.join(room, "workers/wasm.txt")]: workerWasm ? packedWasm(workerWasm) : "",
  };
  // Inside <script>, a closing tag in a string would end the script early.
  const script = shipped(bundle(path.join(room, "src/main.mjs"), { generated }))
    .replace(/<\/(script)/gi, "<\\/$1");
  return fillShell(fs.readFileSync(path.join(room, "shell.html"), "utf8"), {
    STYLE: fs.readFileSync(path.join(room, "style.css"), "utf8").trimEnd(),
    SCRIPT: script.trimEnd(),
    ICON: iconUrl(svg),
  });
}

if (process.argv[1] === import.meta.filename) {
  const [output, headerFile, iconFile, wasmFile] = process.argv.slice(2);
  if (!output || !headerFile || !iconFile) {
    console.error("usage: node page/build/page.mjs OUTPUT PROTOCOL-HEADER ICON-SVG [WORKER-WASM]");
    process.exit(2);
  }
  const text = buildPage({
    header: fs.readFileSync(headerFile, "utf8"), svg: fs.readFileSync(iconFile, "utf8"),
    workerWasm: wasmFile ? fs.readFileSync(wasmFile) : null,
  });
  fs.mkdirSync(path.dirname(output), { recursive: true });
  fs.writeFileSync(output, text);
}
