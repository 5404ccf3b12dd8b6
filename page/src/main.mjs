// The page's side of the program's Win32 layer: it gathers what the browser
// reports (keys, visibility, fullscreen, the WebGL context) for the layer to
// take at its next look at the queue, offers the waits the layer yields on,
// fits the drawing area to the screen and keeps the controls and the numbers
// around it. The layer's bridges (platform/web/pagebridge.cpp) call the
// global pegdropPage; the program's runtime reads the global Module.
import { BoxAnswer, PageEvent } from "./protocol.mjs";
import { showBox } from "./box.mjs";
import { fitted } from "./fit.mjs";
import { frozeBetween, hasWebGL } from "./frames.mjs";
import { unpack } from "./unpack.mjs";
import { numbersHtml, numbersPieces, piecesHtml } from "./numbers.mjs";
import { quickHtml, quickStatus, samplesHtml } from "./quick.mjs";
import { samplesCsv } from "./samples.mjs";
import { frameRateText } from "./words.mjs";
import { endedSentence, runningSentence, speaker } from "./speech.mjs";
import { QuickSets, createThisBoard } from "./thisboard.mjs";
import { sampleChart } from "../charts/charts.mjs";

const app = document.getElementById("app");
const canvas = document.getElementById("pegdrop");
const controls = document.getElementById("controls");
const events = [];
let wake = null;
let boxOpen = false; // the program's box: its keys are its own
let asking = false; // the page's question before an end
let running = true;
let paused = false;
let shownToProgram = true; // what the layer last heard: shown or hidden
let switched = false; // fullscreen because the program asked
let modeSize = [800, 600];
let asked = [800, 600]; // the client size the program asked for, in CSS pixels
let clientSize = [800, 600]; // what the page gives it, in CSS pixels
let widest = Infinity; // the widest drawing area windowed, in CSS pixels
let fullscreenGranted = null; // asked for in a click of Yes, not yet used
let lostTimer = 0;
const failures = [];
const page = {
  frames: 0, firstFrameAt: 0, boxShownAt: 0, answeredAt: 0, exitCode: null, windowsOpened: 0,
  freezes: 0, // frozen gaps told to the program as hidden-and-shown
};
let lastFrameAt = 0;
const spoken = speaker((text) => { document.getElementById("spoken").textContent = text; });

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
  // The frame just drawn: its frame time, as the simulation had it (counts.cpp).
  if (window.Module && window.Module._pegdropFrameMillis) thisBoard.frameDone(window.Module._pegdropFrameMillis());
  const askedAt = performance.now();
  if (!page.firstFrameAt) page.firstFrameAt = askedAt;
  return new Promise((resolve) => {
    requestAnimationFrame(() => {
      const at = performance.now();
      if (frozeBetween(lastFrameAt, askedAt, at) && shownToProgram) {
        page.freezes++;
        push(PageEvent.PageHidden);
        push(PageEvent.PageShown);
      }
      lastFrameAt = at;
      resolve();
    });
  });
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
// area. Fullscreen, the program keeps its mode's size; windowed, the client
// size it asked for once the drawing area is larger: the backing store has
// the pixels shown either way (the layer scales the viewport to it).
page.canvasSize = () => {
  const ratio = window.devicePixelRatio || 1;
  const width = Math.max(1, Math.round(clientSize[0] * ratio));
  const height = Math.max(1, Math.round(clientSize[1] * ratio));
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== height) canvas.height = height;
  if (switched) return modeSize;
  const most = [Math.round(asked[0] * ratio), Math.round(asked[1] * ratio)];
  return width > most[0] ? most : [width, height];
};
page.enterFullscreen = async (width, height) => {
  let granted;
  if (fullscreenGranted) {
    granted = await fullscreenGranted;
    fullscreenGranted = null;
  } else {
    granted = await requestFullscreen();
  }
  if (!granted || document.fullscreenElement !== app) return 0;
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
  // The page's own container: the picture, the controls and the panel.
  if (!app.requestFullscreen) return Promise.resolve(false);
  let request;
  try {
    request = app.requestFullscreen({ navigationUI: "hide" });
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
// The panel's least height under the drawing area while the best size is
// sought; it then takes all the height left.
const PanelLeast = 96;
const PreferSide = 1.2;
function layout() {
  const width = document.documentElement.clientWidth;
  const height = document.documentElement.clientHeight;
  const panel = document.getElementById("numbers");
  if (document.fullscreenElement === app) {
    // The mode's aspect, as large as the screen allows beside the open
    // panel; the bar over it.
    app.className = "side";
    app.style.paddingLeft = app.style.paddingTop = "";
    panel.style.maxHeight = "";
    // (Over the picture where beside it would leave less than half the width.)
    const beside = app.clientWidth - panel.offsetWidth - 24;
    const room = panel.hidden || beside < app.clientWidth / 2 ? app.clientWidth : beside;
    const size = fitted(asked, Infinity, Infinity);
    const scale = Math.min(room / size[0], app.clientHeight / size[1]);
    setDrawingArea([Math.floor(size[0] * scale), Math.floor(size[1] * scale)]);
    canvas.style.left = `${Math.floor((room - clientSize[0]) / 2)}px`;
    canvas.style.top = `${Math.floor((app.clientHeight - clientSize[1]) / 2)}px`;
    return;
  }
  canvas.style.left = canvas.style.top = "";
  app.style.paddingLeft = app.style.paddingTop = "";
  // The panel's room is kept whether it is open or not, so that nothing
  // moves under the finger when it opens. Without the caption when even
  // that leaves the drawing area less than half the width (a phone zoomed in).
  let best = null;
  for (const tight of [false, true]) {
    for (const arrangement of ["side", "under"]) {
      app.className = arrangement + (tight ? " tight" : "");
      panel.style.maxHeight = `${arrangement === "side" ? height - 16 : PanelLeast}px`;
      // The largest size at which all of it fits (what surrounds the drawing
      // area changes little with its size, but the caption's lines do).
      const fits = (w) => {
        setDrawingArea(fitted(asked, w, Infinity, widest));
        const around = app.getBoundingClientRect();
        return around.width <= width && around.height <= height;
      };
      let low = 4;
      let high = fitted(asked, width, height, widest)[0];
      if (fits(high)) low = high;
      while (high - low > 4) {
        const middle = Math.floor((low + high) / 8) * 4;
        if (fits(middle)) low = middle; else high = middle;
      }
      const size = fitted(asked, low, Infinity, widest);
      // Beside unless under is clearly larger: under, the panel gets only the
      // strip left below the caption, and a class sees a table it must scroll.
      const larger = arrangement === "under" ? PreferSide : 1;
      if (!best || size[0] > best.size[0] * larger) best = { arrangement, tight, size };
    }
    if (best.size[0] >= width / 2) break;
  }
  app.className = best.arrangement + (best.tight ? " tight" : "");
  setDrawingArea(best.size);
  if (best.arrangement === "side") {
    panel.style.maxHeight = `${height - 16}px`;
  } else {
    // Under the drawing area the panel takes all the height left.
    panel.style.maxHeight = `${PanelLeast}px`;
    const left = height - app.getBoundingClientRect().height;
    panel.style.maxHeight = `${PanelLeast + Math.max(0, Math.floor(left))}px`;
  }
  // Centred where the page has room: what is beside or under the drawing
  // area is balanced by as much space on the other side as fits.
  const around = app.getBoundingClientRect();
  const area = canvas.getBoundingClientRect();
  const right = around.right - area.right;
  const leftSide = area.left - around.left;
  const bottom = around.bottom - area.bottom;
  const top = area.top - around.top;
  const pad = (more, room) => Math.max(0, Math.min(more, room));
  app.style.paddingLeft = `${8 + pad(right - leftSide, width - around.width)}px`;
  app.style.paddingTop = `${8 + pad(bottom - top, height - around.height)}px`;
}

// ---- Keys ----
// Space and Enter on a focused button press it, as everywhere else.
const pressesButton = (e) => (e.code === "Space" || e.code === "Enter" || e.code === "NumpadEnter") &&
  e.target instanceof Element && e.target.closest("button, a") !== null;
window.addEventListener("keydown", (e) => {
  if (e.code === "F1") e.preventDefault(); // never the browser's help, at any stage
  document.body.classList.add("keys"); // the key hints, once a key was used
  if (boxOpen || asking || !running || pressesButton(e)) return;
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
  if (boxOpen || asking || !running || pressesButton(e)) return;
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
// The state is in the button's name ("Pause" or "Go on"), not in aria-pressed too.
function setPaused(on) {
  if (paused === on) return;
  paused = on;
  document.getElementById("pause").firstChild.textContent = on ? "Go on" : "Pause";
  spoken.now(on ? "Paused" : "Going on", performance.now());
  tellShown();
}
page.isPaused = () => paused;
// The widest the drawing area may be windowed (the asked width with "asked"):
// for a picture of exactly the program's pixels.
page.setWidest = (w) => {
  widest = w === "asked" ? asked[0] : w;
  layout();
  push(PageEvent.Resized);
};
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
control("end", () => askToEnd());
control("pause", () => setPaused(!paused));
control("show-numbers", () => {
  const panel = document.getElementById("numbers");
  panel.hidden = !panel.hidden;
  document.getElementById("show-numbers").setAttribute("aria-pressed", panel.hidden ? "false" : "true");
  showNumbers();
  // Windowed its room is kept; fullscreen the picture makes room for it.
  if (document.fullscreenElement === app) {
    layout();
    push(PageEvent.Resized);
  }
});
// Large numbers: the panel's counts and shares at 4 % of the screen's height or more.
document.getElementById("large-numbers").addEventListener("click", (e) => {
  const panel = document.getElementById("numbers");
  const on = !panel.classList.contains("large");
  panel.classList.toggle("large", on);
  e.currentTarget.setAttribute("aria-pressed", on ? "true" : "false");
  layout();
  push(PageEvent.Resized);
});
// ---- End asks once; Escape, the program's key, ends at once ----
const confirm = document.getElementById("confirm");
function askToEnd() {
  asking = true;
  confirm.showModal();
  document.getElementById("confirm-go-on").focus();
}
function answerEnd(end) {
  if (!asking) return;
  asking = false;
  if (confirm.open) confirm.close();
  if (!end || !running) return;
  if (paused) setPaused(false);
  pressKey("Escape");
}
document.getElementById("confirm-end").addEventListener("click", () => answerEnd(true));
document.getElementById("confirm-go-on").addEventListener("click", () => answerEnd(false));
confirm.addEventListener("cancel", (e) => { e.preventDefault(); answerEnd(false); });
confirm.addEventListener("keydown", (e) => e.stopPropagation());
confirm.addEventListener("keyup", (e) => e.stopPropagation());

// Fullscreen, the bar is hidden; a tap on the picture shows it for a few seconds.
let controlsTimer = 0;
function showControlsAWhile() {
  if (document.fullscreenElement !== app) return;
  controls.classList.add("shown");
  clearTimeout(controlsTimer);
  controlsTimer = setTimeout(() => {
    if (!controls.contains(document.activeElement)) controls.classList.remove("shown");
  }, 4000);
}
app.addEventListener("pointerdown", () => showControlsAWhile());
controls.addEventListener("focusin", () => showControlsAWhile());

// ---- The numbers: the program's own counters (counts.cpp), beside this board and the ideal ----
let storage = null;
try {
  storage = window.sessionStorage; // the samples kept across "Start again"
} catch (e) {
  storage = null;
}
// The page's own work in its timers, its panel's controls and the workers'
// answers, for the benchmark and the tests: the longest piece and the total.
const ownWork = { longest: 0, total: 0, count: 0 };
page.ownWork = () => ({ ...ownWork });
function timed(work) {
  return (...args) => {
    const start = performance.now();
    try {
      return work(...args);
    } finally {
      const spent = performance.now() - start;
      ownWork.longest = Math.max(ownWork.longest, spent);
      ownWork.total += spent;
      ownWork.count++;
    }
  };
}
const thisBoard = createThisBoard({ storage, around: timed });
window.addEventListener("pagehide", () => thisBoard.save());
document.addEventListener("visibilitychange", () => { if (document.hidden) thisBoard.save(); });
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
const boardView = () => {
  const { state } = thisBoard;
  const rate = thisBoard.rate();
  return { available: state.available, board: state.board, computing: state.computing, fit: state.fit, fps: rate.fps };
};
// What the tests read: this board's column and the frame times it is for.
page.thisBoard = () => {
  const { state } = thisBoard;
  return {
    board: state.board, fit: state.fit, frames: thisBoard.frames(),
    boardTimes: state.board ? Array.from(thisBoard.frameTimes().subarray(0, state.board.frames)) : [],
    quick: state.quick && { ...state.quick, set: { ...state.quick.set } }, samples: state.samples,
  };
};
page.frameTimes = () => Array.from(thisBoard.frameTimes());
page.samplesCsv = () => samplesCsv(allSamples());
// The panel is filled while closed too: its room is kept (layout), and
// opening it changes nothing around it.
const noCounts = { total: 0, bins: [0, 0, 0, 0, 0, 0, 0] };
// Each piece is written again only when what it shows changed, and then
// only the pieces that differ (a count moves one row, not the table).
let tableKey = "";
let chartKey = "";
let written = null; // the pieces the panel holds
function writeNumbers(body, next) {
  if (!written || written.head !== next.head || written.after.length !== next.after.length) {
    body.innerHTML = piecesHtml(next);
    written = next;
    return;
  }
  if (next.count !== written.count) body.querySelector(".numbers-count").outerHTML = next.count;
  const rows = body.querySelector("tbody").rows;
  next.rows.forEach((html, k) => { if (html !== written.rows[k]) rows[k].outerHTML = html; });
  const after = body.querySelectorAll(":scope > table ~ *");
  next.after.forEach((html, i) => { if (html !== written.after[i]) after[i].outerHTML = html; });
  written = next;
}
function showNumbers() {
  const panel = document.getElementById("numbers");
  const c = readCounts();
  const showIdeal = document.getElementById("show-ideal").checked;
  const shown = c || noCounts;
  const { state } = thisBoard;
  const view = boardView();
  const table = `${shown.total} ${shown.bins} ${state.numbers} ${state.computing} ${frameRateText(view.fps)}`;
  if (table !== tableKey) {
    tableKey = table;
    writeNumbers(panel.querySelector(".numbers-body"), numbersPieces(shown, view));
  }
  const chart = `${shown.bins} ${state.numbers} ${showIdeal}`;
  if (chart !== chartKey) {
    chartKey = chart;
    const board = view.board && view.board.available ? view.board : null;
    panel.querySelector(".numbers-chart").innerHTML = sampleChart({ counts: shown.bins, board, showIdeal });
  }
  if (panel.hidden || !c) return;
  if (!paused) spoken.running(runningSentence(c), performance.now());
}
const numbersTimer = setInterval(timed(() => {
  if (!running) return;
  readCounts();
  thisBoard.keepBoardUp();
  if (counts && !document.getElementById("numbers").hidden) thisBoard.keepFitUp(counts);
  showNumbers();
}), 250);
document.getElementById("show-ideal").addEventListener("change", timed(() => showNumbers()));

// ---- Quick boards and the samples kept ----
const quickSet = document.getElementById("quick-set");
QuickSets.forEach((set, i) => quickSet.add(new Option(set.label, String(i))));
const seedInput = document.getElementById("quick-seed");
seedInput.value = String(1 + Math.floor(Math.random() * 99999));
// The samples of the page so far, with the run going on as the last.
function allSamples() {
  const samples = [...thisBoard.state.samples];
  if (running && counts && counts.total > 0) samples.push(thisBoard.runSample(counts, "This run so far"));
  return samples;
}
let quickShown = -1;
let resultKey = "";
let samplesKey = "";
function showQuick() {
  const { state } = thisBoard;
  if (state.changed === quickShown) return;
  quickShown = state.changed;
  const quick = state.quick;
  const going = !!quick && !quick.done;
  document.getElementById("quick-run").disabled = going || !state.available;
  document.getElementById("quick-stop").disabled = !going;
  const progress = document.getElementById("quick-progress");
  progress.hidden = !quick;
  if (quick) progress.value = quick.boards.length / quick.set.runs;
  document.getElementById("quick-status").textContent = state.available ? quickStatus(quick)
    : "Quick boards need Web Workers and DecompressionStream, which this browser does not have.";
  // The charts once a set is done, written once: while it runs, its progress only.
  if (!going) {
    const key = quick ? `${quick.seed} ${quick.startedAt} ${quick.boards.length} ${!!quick.board}` : "";
    if (key !== resultKey) {
      resultKey = key;
      document.getElementById("quick-result").innerHTML = quickHtml(quick);
    }
  }
  const current = running ? "This run, going on" : null;
  const listed = `${state.samples.length} ${current}`;
  if (listed !== samplesKey) {
    samplesKey = listed;
    document.getElementById("samples-list").innerHTML = samplesHtml(state.samples, current);
  }
}
// Written again at most every quarter second, however fast the boards come.
let quickTimer = 0;
thisBoard.onChange(() => {
  if (!quickTimer) quickTimer = setTimeout(timed(() => { quickTimer = 0; showQuick(); }), 250);
});
document.getElementById("quick-run").addEventListener("click", timed(() => {
  const text = seedInput.value.trim();
  if (!/^[0-9]{1,10}$/.test(text) || Number(text) > 4294967295) {
    document.getElementById("quick-status").textContent = "The first seed is a whole number from 0 to 4294967295.";
    seedInput.focus();
    return;
  }
  const set = QuickSets[Number(quickSet.value)];
  const seed = Number(text);
  thisBoard.runQuick(set, seed).then(() => {
    // The next set starts where this one ended; typing the seed again gives these boards again.
    if (seedInput.value.trim() === text) seedInput.value = String((seed + set.runs) % 4294967296);
  });
}));
document.getElementById("quick-stop").addEventListener("click", () => thisBoard.stopQuick());
document.getElementById("samples-download").addEventListener("click", () => {
  const url = URL.createObjectURL(new Blob([samplesCsv(allSamples())], { type: "text/csv" }));
  const link = document.createElement("a");
  link.href = url;
  link.download = "pegdrop-samples.csv";
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
});
showQuick();

// ---- The end: the result kept, or why it failed ----
function failureReason() {
  if (failures.some((l) => /^pegdrop: cannot create the rendering context: the browser gives this page no WebGL/.test(l))) {
    return "This browser cannot draw with WebGL (it may be turned off): try another browser or turn on hardware acceleration.";
  }
  const last = failures[failures.length - 1];
  return last ? `What failed: ${last.replace(/^pegdrop: /, "")}.` : "The program stopped without saying why.";
}
function programEnded(exitCode) {
  running = false;
  page.exitCode = exitCode;
  answerEnd(false);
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
  // The run is kept with the samples; this board's shares for all its frame
  // times follow from the worker and are put in when they come.
  if (c.total > 0) thisBoard.keepRun(c, `Run ${thisBoard.state.samples.filter((s) => s.kind === "run").length + 1}`);
  thisBoard.runOver();
  const showEnded = () => {
    document.getElementById("ended-numbers").innerHTML = result ? numbersHtml(c, boardView()) : "";
    const download = document.getElementById("download");
    download.href = `data:text/csv;charset=utf-8,${encodeURIComponent(samplesCsv(thisBoard.state.samples))}`;
    download.hidden = thisBoard.state.samples.length === 0;
  };
  showEnded();
  thisBoard.onChange(showEnded);
  const ended = document.getElementById("ended");
  ended.hidden = false;
  // Opened at its top: the focus on the last button must not scroll it there.
  document.getElementById("again").focus({ preventScroll: true });
  ended.scrollTop = 0;
  if (exitCode === 0) spoken.now(endedSentence(c), performance.now());
}
document.getElementById("again").addEventListener("click", () => location.reload());

// Without WebGL nothing can be drawn: the page says so at once, before any
// question, and the program is not started.
function cannotRun() {
  running = false;
  clearInterval(numbersTimer);
  document.title = "Pegdrop (cannot run here)";
  document.getElementById("ended-text").textContent = "Pegdrop cannot run in this browser";
  const reason = document.getElementById("ended-reason");
  reason.textContent = "This browser gives the page no WebGL, which Pegdrop draws with. Open the page in " +
    "another browser, or turn on hardware acceleration (graphics acceleration) in this browser's settings, " +
    "then load the page again.";
  reason.hidden = false;
  document.getElementById("again").hidden = true;
  document.getElementById("ended").hidden = false;
  document.getElementById("ended-text").focus({ preventScroll: true });
}
page.webgl = hasWebGL(document);
// Where the browser has no Fullscreen API, or refuses it here, the button is not offered.
document.getElementById("toggle-mode").hidden = !document.fullscreenEnabled;
if (page.webgl) {
  app.hidden = false;
  showNumbers();
  layout();
} else {
  cannotRun();
}
window.pegdropPage = page;
// What the program's runtime reads as it starts (its script follows this one).
window.Module = {
  canvas,
  noInitialRun: !page.webgl,
  // The program's wasm, carried gzipped (page/build/packwasm.mjs): unpacked
  // and compiled here, the same bytes the runtime would have taken.
  instantiateWasm: (imports, receive) => {
    if (page.webgl) {
      unpack(window.Module.packedWasm).then((bytes) => WebAssembly.instantiate(bytes, imports)).then(
        ({ instance, module }) => receive(instance, module),
        (e) => {
          fail("program", `cannot start: ${e && e.message ? e.message : e}`);
          page.programEnded(-1);
        });
    }
    return {};
  },
  print: (text) => console.log(text),
  printErr: (text) => { page.noteFailure(text); console.error(text); },
  onAbort: (what) => {
    console.error(`pegdrop: program: stopped (${what})`);
    page.programEnded(-1);
  },
};
