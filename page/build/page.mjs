// The page's build step: the shell (shell.html), its style (style.css) and
// its script (src/main.mjs and what it imports, as one classic script) in the
// one file emscripten takes as its --shell-file, which then adds the program
// at {{{ SCRIPT }}}. Nothing in the result is fetched. The workers' glue and
// wasm (workers/, built by emscripten) go in as text: the glue as it is, the
// wasm gzipped and in base64 (the page unpacks it with the browser's own
// DecompressionStream), which keeps it a third of its size in base64 alone.
//   node page/build/page.mjs OUTPUT PROTOCOL-HEADER ICON-SVG [WORKER-GLUE WORKER-WASM]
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

// `worker`: { glue, wasm } (text, bytes); without it the page has no workers
// (its numbers say so).
export function buildPage({ header, svg, worker = { glue: "", wasm: null } }) {
  const generated = {
    [path.join(room, "src/protocol.mjs")]: protocolModule(header),
    [path.join(room, "workers/glue.js")]: worker.glue,
    [path.join(room, "workers/wasm.txt")]: worker.wasm ? packedWasm(worker.wasm) : "",
  };
  // Inside <script>, a closing tag in a string would end the script early.
  const script = bundle(path.join(room, "src/main.mjs"), { generated }).replace(/<\/(script)/gi, "<\\/$1");
  return fillShell(fs.readFileSync(path.join(room, "shell.html"), "utf8"), {
    STYLE: fs.readFileSync(path.join(room, "style.css"), "utf8").trimEnd(),
    SCRIPT: script.trimEnd(),
    ICON: iconUrl(svg),
  });
}

if (process.argv[1] === import.meta.filename) {
  const [output, headerFile, iconFile, glueFile, wasmFile] = process.argv.slice(2);
  if (!output || !headerFile || !iconFile || !glueFile !== !wasmFile) {
    console.error("usage: node page/build/page.mjs OUTPUT PROTOCOL-HEADER ICON-SVG [WORKER-GLUE WORKER-WASM]");
    process.exit(2);
  }
  const worker = glueFile ? { glue: fs.readFileSync(glueFile, "utf8"), wasm: fs.readFileSync(wasmFile) } : undefined;
  const text = buildPage({ header: fs.readFileSync(headerFile, "utf8"), svg: fs.readFileSync(iconFile, "utf8"), worker });
  fs.mkdirSync(path.dirname(output), { recursive: true });
  fs.writeFileSync(output, text);
}
