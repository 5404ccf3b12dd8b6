// Bytes the page carries gzipped in base64 (the program's wasm), unpacked
// by the browser's own DecompressionStream.
export async function unpack(base64) {
  if (typeof DecompressionStream !== "function") throw new Error("this browser has no DecompressionStream");
  const gzipped = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const stream = new Blob([gzipped]).stream().pipeThrough(new DecompressionStream("gzip"));
  return new Response(stream).arrayBuffer();
}
