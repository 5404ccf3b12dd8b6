// The browser's ANGLE_instanced_arrays hidden from a page before its script
// runs, so that the GL layer draws staged (bench.mjs and glstream.mjs
// --hide-instancing).
export function hideInstancing(page) {
  return page.evaluateOnNewDocument(() => {
    const Hidden = "ANGLE_instanced_arrays";
    const get = WebGLRenderingContext.prototype.getExtension;
    const list = WebGLRenderingContext.prototype.getSupportedExtensions;
    WebGLRenderingContext.prototype.getExtension = function (name) { return name === Hidden ? null : get.call(this, name); };
    WebGLRenderingContext.prototype.getSupportedExtensions = function () { return (list.call(this) || []).filter((n) => n !== Hidden); };
  });
}
