// The page's side of the program's Win32 layer: it gathers what the browser
// reports (keys, visibility, fullscreen, the WebGL context) for the layer to
// take at its next look at the queue, offers the waits the layer yields on,
// fits the drawing area to the screen and keeps the controls and the numbers
// around it. The layer's bridges (platform/web/pagebridge.cpp) call the
// global pegdropPage; the program's runtime reads the global Module.
import { BoxAnswer, PageEvent } from "./protocol.mjs";
import { showBox } from "./box.mjs";
import { fitted } from "./fit.mjs";
import { csvOf, numbersHtml, summary } from "./numbers.mjs";

const app = document.getElementById("app");
const screen = document.getElementById("screen");
const canvas = document.getElementById("pegdrop");
const controls = document.getElementById("controls");
const events = [];
let wake = null;
let boxOpen = false;
let running = true;
let paused = false;
let shownToProgram = true; // what the layer last heard: shown or hidden
let switched = false; // fullscreen because the program asked
let modeSize = [800, 600];
let asked = [800, 600]; // the client size the program asked for, in CSS pixels
let clientSize = [800, 600]; // what the page gives it, in CSS pixels
let fullscreenGranted = null; // asked for in a click of Yes, not yet used
let lostTimer = 0;
const failures = [];
const page = { frames: 0, firstFrameAt: 0, boxShownAt: 0, answeredAt: 0, exitCode: null, windowsOpened: 0 };

function push(kind, repeat, code) {
  events.push({ kind, repeat: repeat ? 1 : 0, code: code || "" });
  if (wake) {
    const w = wake;
    wake = null;
    w();
  }
}
page.noteFailure = (line) => { if (/^pegdrop: /.test(line)) failures.push(line); };
function fail(what, reason) {
  const line = `pegdrop: ${what}: ${reason}`;
  page.noteFailure(line);
  console.error(line);
}
// A key press as the keyboard gives it: what the control bar's buttons send.
function pressKey(code) { push(PageEvent.KeyDown, 0, code); push(PageEvent.KeyUp, 0, code); }

// ---- The protocol: what the layer's bridges (pageprotocol.h) call ----
page.takeEvent = () => events.shift();
page.eventsWaiting = () => (events.length > 0 ? 1 : 0);
page.waitForEvent = () => (events.length ? Promise.resolve() : new Promise((resolve) => { wake = resolve; }));
page.nextFrame = () => {
  page.frames++;
  if (!page.firstFrameAt) page.firstFrameAt = performance.now();
  return new Promise((resolve) => { requestAnimationFrame(() => resolve()); });
};
page.showCanvas = (width, height, title) => {
  page.windowsOpened++;
  asked = [width, height];
  canvas.hidden = false;
  if (title) document.title = title;
  layout();
  page.canvasSize();
};
// The client area in device pixels: the backing store follows the drawing
// area. Fullscreen, the program keeps its mode's size while the backing
// store has the screen's pixels (the layer scales the viewport to it).
page.canvasSize = () => {
  const ratio = window.devicePixelRatio || 1;
  const width = Math.max(1, Math.round(clientSize[0] * ratio));
  const height = Math.max(1, Math.round(clientSize[1] * ratio));
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== height) canvas.height = height;
  return switched ? modeSize : [width, height];
};
page.enterFullscreen = async (width, height) => {
  let granted;
  if (fullscreenGranted) {
    granted = await fullscreenGranted;
    fullscreenGranted = null;
  } else {
    granted = await requestFullscreen();
  }
  if (!granted || document.fullscreenElement !== screen) return 0;
  switched = true;
  modeSize = [width, height];
  layout();
  page.canvasSize();
  return 1;
};
page.leaveFullscreen = () => {
  switched = false;
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  layout();
};
page.setCursorHidden = (hidden) => { canvas.style.cursor = hidden ? "none" : ""; };
page.showBox = (caption, text, yesNo, warning) => {
  boxOpen = true;
  return showBox(caption, text, yesNo, warning, {
    opened: () => { if (!page.boxShownAt) page.boxShownAt = performance.now(); },
    answering: (id) => {
      // The browser grants fullscreen only inside the user's click or key,
      // and the one Yes/No question is whether to run fullscreen.
      if (id === BoxAnswer.Yes) fullscreenGranted = requestFullscreen();
      if (!page.answeredAt) page.answeredAt = performance.now();
      boxOpen = false;
    },
  });
};
page.programEnded = (exitCode) => programEnded(exitCode);

// ---- Fullscreen ----
function requestFullscreen() {
  if (!screen.requestFullscreen) return Promise.resolve(false);
  let request;
  try {
    request = screen.requestFullscreen({ navigationUI: "hide" });
  } catch (e) {
    return Promise.resolve(false);
  }
  const answer = request.then(() => true,
    (e) => { fail("requestFullscreen", e && e.message ? e.message : String(e)); return false; });
  const late = new Promise((resolve) => { setTimeout(() => resolve(false), 3000); });
  return Promise.race([answer, late]);
}

// ---- The drawing area: as large as fits, up to the size asked for, 4:3 ----
function setDrawingArea(size) {
  clientSize = size;
  canvas.style.width = `${size[0]}px`;
  canvas.style.height = `${size[1]}px`;
  // No narrower than a short line: a caption of one word a line would grow
  // taller as the drawing area shrinks.
  const room = document.documentElement.clientWidth - 16;
  document.getElementById("caption").style.maxWidth = `${Math.max(size[0], Math.min(room, 360))}px`;
}
function layout() {
  const width = document.documentElement.clientWidth;
  const height = document.documentElement.clientHeight;
  if (document.fullscreenElement === screen) {
    const size = fitted(asked, Infinity, Infinity); // the mode's aspect, as large as the screen allows
    const scale = Math.min(screen.clientWidth / size[0], screen.clientHeight / size[1]);
    setDrawingArea([Math.floor(size[0] * scale), Math.floor(size[1] * scale)]);
    canvas.style.left = `${Math.floor((screen.clientWidth - clientSize[0]) / 2)}px`;
    canvas.style.top = `${Math.floor((screen.clientHeight - clientSize[1]) / 2)}px`;
    return;
  }
  canvas.style.left = canvas.style.top = "";
  app.style.paddingLeft = app.style.paddingTop = "";
  let best = null;
  const panel = document.getElementById("numbers");
  const panelHeight = (arrangement) =>
    `${arrangement === "side" ? height - 16 : Math.max(120, Math.floor(height * 0.35))}px`;
  for (const arrangement of ["side", "under"]) {
    app.className = arrangement;
    // The panel scrolls within itself rather than push the page past the screen.
    panel.style.maxHeight = panelHeight(arrangement);
    // The largest size at which all of it fits (what surrounds the drawing
    // area changes little with its size, but the caption's lines do).
    const fits = (w) => {
      setDrawingArea(fitted(asked, w, Infinity));
      const around = app.getBoundingClientRect();
      return around.width <= width && around.height <= height;
    };
    let low = 4;
    let high = fitted(asked, width, height)[0];
    if (fits(high)) low = high;
    while (high - low > 4) {
      const middle = Math.floor((low + high) / 8) * 4;
      if (fits(middle)) low = middle; else high = middle;
    }
    const size = fitted(asked, low, Infinity);
    if (!best || size[0] > best.size[0]) best = { arrangement, size };
  }
  app.className = best.arrangement;
  panel.style.maxHeight = panelHeight(best.arrangement);
  setDrawingArea(best.size);
  // Centred where the page has room: what is beside or under the drawing
  // area is balanced by as much space on the other side as fits.
  const around = app.getBoundingClientRect();
  const area = canvas.getBoundingClientRect();
  const right = around.right - area.right;
  const left = area.left - around.left;
  const bottom = around.bottom - area.bottom;
  const top = area.top - around.top;
  const pad = (more, room) => Math.max(0, Math.min(more, room));
  app.style.paddingLeft = `${8 + pad(right - left, width - around.width)}px`;
  app.style.paddingTop = `${8 + pad(bottom - top, height - around.height)}px`;
}

// ---- Keys ----
window.addEventListener("keydown", (e) => {
  if (e.code === "F1") e.preventDefault(); // never the browser's help, at any stage
  if (boxOpen || !running) return;
  if (e.code === "Space") {
    // The page's own key: it pauses, and does not press the focused button.
    e.preventDefault();
    if (!e.repeat) setPaused(!paused);
    return;
  }
  if (e.code === "Escape") e.preventDefault();
  if ((e.code === "F1" || e.code === "Escape") && paused) setPaused(false); // restored first, as a window is
  if (e.code === "Escape" && switched) {
    // In fullscreen Escape belongs to the browser, which leaves fullscreen on
    // it; where it does not, the page does, so it always means "windowed".
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    return;
  }
  push(PageEvent.KeyDown, e.repeat, e.code);
});
window.addEventListener("keyup", (e) => {
  if (e.code === "F1") e.preventDefault();
  if (boxOpen || !running) return;
  if (e.code === "Space") {
    e.preventDefault();
    return;
  }
  if (e.code === "Escape") e.preventDefault();
  push(PageEvent.KeyUp, 0, e.code);
});

// ---- Shown, hidden, paused: a hidden or paused page is a minimised window ----
function tellShown() {
  const shown = !document.hidden && !paused;
  if (shown === shownToProgram) return;
  shownToProgram = shown;
  push(shown ? PageEvent.PageShown : PageEvent.PageHidden);
}
function setPaused(on) {
  paused = on;
  const button = document.getElementById("pause");
  button.firstChild.textContent = on ? "Go on" : "Pause";
  button.setAttribute("aria-pressed", on ? "true" : "false");
  tellShown();
}
page.isPaused = () => paused;
document.addEventListener("visibilitychange", tellShown);
document.addEventListener("fullscreenchange", () => {
  if (!document.fullscreenElement && switched) {
    switched = false;
    push(PageEvent.FullscreenLeft);
  }
  document.getElementById("toggle-mode").firstChild.textContent = document.fullscreenElement ? "Window" : "Fullscreen";
  controls.classList.remove("shown");
  layout();
  push(PageEvent.Resized);
});
window.addEventListener("resize", () => { layout(); push(PageEvent.Resized); });
canvas.addEventListener("webglcontextlost", (e) => {
  e.preventDefault(); // or the browser never gives it back
  fail("WebGL", "the context was lost");
  clearTimeout(lostTimer);
  lostTimer = setTimeout(() => push(PageEvent.ContextGone), 5000);
  push(PageEvent.ContextLost);
});
canvas.addEventListener("webglcontextrestored", () => { clearTimeout(lostTimer); push(PageEvent.ContextRestored); });

// ---- The control bar: the keys' work for mouse and touch ----
function control(id, work) {
  document.getElementById(id).addEventListener("click", () => {
    if (!running || boxOpen) return;
    work();
    showControlsAWhile();
  });
}
control("toggle-mode", () => { if (paused) setPaused(false); pressKey("F1"); });
control("end", () => { if (paused) setPaused(false); pressKey("Escape"); });
control("pause", () => setPaused(!paused));
control("show-numbers", () => {
  const panel = document.getElementById("numbers");
  panel.hidden = !panel.hidden;
  document.getElementById("show-numbers").setAttribute("aria-pressed", panel.hidden ? "false" : "true");
  showNumbers();
  layout();
  push(PageEvent.Resized);
});
// Fullscreen, the bar is hidden; a tap on the picture shows it for a few seconds.
let controlsTimer = 0;
function showControlsAWhile() {
  if (document.fullscreenElement !== screen) return;
  controls.classList.add("shown");
  clearTimeout(controlsTimer);
  controlsTimer = setTimeout(() => {
    if (!controls.contains(document.activeElement)) controls.classList.remove("shown");
  }, 4000);
}
screen.addEventListener("pointerdown", () => showControlsAWhile());
controls.addEventListener("focusin", () => showControlsAWhile());

// ---- The numbers: the program's own counters (counts.cpp), against the ideal board ----
let counts = null; // the last counters read: { total, bins }
function readCounts() {
  const runtime = window.Module;
  if (!runtime || !runtime._pegdropCountedBalls) return counts;
  const bins = [];
  for (let k = 0; k < 7; k++) bins.push(runtime._pegdropBinCount(k));
  counts = { total: runtime._pegdropCountedBalls(), bins };
  return counts;
}
page.counts = () => counts;
let spokenAt = 0;
function showNumbers() {
  const panel = document.getElementById("numbers");
  const c = readCounts();
  if (panel.hidden || !c) return;
  panel.querySelector(".numbers-body").innerHTML = numbersHtml(c);
  // Spoken at most every few seconds, not at each update.
  const now = performance.now();
  if (now - spokenAt >= 5000) {
    spokenAt = now;
    const s = summary(c);
    document.getElementById("numbers-spoken").textContent = `${c.total} balls counted` +
      (s.binned ? `, mean bin ${s.mean.toFixed(2)}, standard deviation ${s.sd.toFixed(2)}` : "") + ".";
  }
}
const numbersTimer = setInterval(() => { if (running) { readCounts(); showNumbers(); } }, 250);

// ---- The end: the result kept, or why it failed ----
function failureReason() {
  if (failures.some((l) => /^pegdrop: wglCreateContext: the browser gives this page no WebGL/.test(l))) {
    return "This browser cannot draw with WebGL (it may be turned off): try another browser or turn on hardware acceleration.";
  }
  const last = failures[failures.length - 1];
  return last ? `What failed: ${last.replace(/^pegdrop: /, "")}.` : "The program stopped without saying why.";
}
function programEnded(exitCode) {
  running = false;
  page.exitCode = exitCode;
  clearInterval(numbersTimer);
  const c = readCounts() || { total: 0, bins: [0, 0, 0, 0, 0, 0, 0] };
  switched = false;
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  app.hidden = true;
  canvas.hidden = true;
  document.title = "Pegdrop (ended)";
  const reason = document.getElementById("ended-reason");
  if (exitCode === 0) {
    document.getElementById("ended-text").textContent = "Pegdrop has ended. The result:";
    reason.hidden = true;
  } else {
    document.getElementById("ended-text").textContent = `Pegdrop stopped (exit code ${exitCode}).`;
    reason.textContent = failureReason();
    reason.hidden = false;
  }
  const result = exitCode === 0 || c.total > 0;
  document.getElementById("ended-numbers").innerHTML = result ? numbersHtml(c) : "";
  const download = document.getElementById("download");
  download.href = `data:text/csv;charset=utf-8,${encodeURIComponent(csvOf(c))}`;
  download.hidden = !result;
  document.getElementById("ended").hidden = false;
  document.getElementById("again").focus();
}
document.getElementById("again").addEventListener("click", () => location.reload());

app.hidden = false;
layout();
window.pegdropPage = page;
// What the program's runtime reads as it starts (its script follows this one).
window.Module = {
  canvas,
  print: (text) => console.log(text),
  printErr: (text) => { page.noteFailure(text); console.error(text); },
  onAbort: (what) => {
    console.error(`pegdrop: program: stopped (${what})`);
    page.programEnded(-1);
  },
};
