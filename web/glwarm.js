// Started by the page before its downloads: the browser's first WebGL context costs a long
// while (its graphics process starts), and made here that wait runs beside the downloads rather
// than holding the page's own thread. The context itself is dropped; the page then makes its own.
let made = false;
try {
  const gl = new OffscreenCanvas(1, 1).getContext("webgl", { alpha: false, depth: true, stencil: false, antialias: false });
  made = !!gl;
} catch (e) {}
postMessage(made);
