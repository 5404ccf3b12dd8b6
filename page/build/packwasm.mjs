// After emscripten has made a page (one file: the program's wasm in base64
// inside its runtime's glue), the wasm gzipped before its base64: the page
// then carries 60 % of it, and gzip on the wire cannot do that to base64.
// The page unpacks it with the browser's DecompressionStream and hands it to
// the runtime (Module.instantiateWasm, src/main.mjs). The program is the same
// wasm, byte for byte.
//   node page/build/packwasm.mjs PAGE.html   (rewritten in place; a packed page is left alone)
import fs from "node:fs";
import zlib from "node:zlib";

const Unpacked = /wasmBinaryFile="data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)"/;
export const PackedMark = 'Module["packedWasm"]=';

export function packProgram(html) {
  if (html.includes(PackedMark)) return html;
  const found = html.match(Unpacked);
  if (!found) throw new Error("no wasm in base64 in the page's runtime: not a single-file emscripten page");
  // The same bytes from the same wasm on every build: gzip's header has no time or name.
  const packed = zlib.gzipSync(Buffer.from(found[1], "base64"), { level: 9 }).toString("base64");
  return html.replace(found[0], () => `wasmBinaryFile="",${PackedMark}"${packed}"`);
}

// The wasm a packed page carries, unpacked (for the tests).
export function programWasm(html) {
  const found = html.match(/Module\["packedWasm"\]="([A-Za-z0-9+/=]+)"/);
  return found ? zlib.gunzipSync(Buffer.from(found[1], "base64")) : Buffer.from(html.match(Unpacked)[1], "base64");
}

if (process.argv[1] === import.meta.filename) {
  const [file] = process.argv.slice(2);
  if (!file) {
    console.error("usage: node page/build/packwasm.mjs PAGE.html");
    process.exit(2);
  }
  fs.writeFileSync(file, packProgram(fs.readFileSync(file, "utf8")));
}
