// The page in a real headless Chromium on SwiftShader: the start-up box, the
// two modes, the keys, a hidden page, a lost WebGL context and no WebGL.
//   node page.test.mjs [NAME-PATTERN]   (PEGDROP_WEB_DIR: the built pages, default build-web)
import path from "node:path";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import {
  Skip, barPixels, canvasPixels, difference, readPpm, writePpm,
  BoxQuestion, Title, answerBox, boxShown, check, checkEqual, failureLines, launch, newPage,
  browserFrames, runCases, serve, setPageHidden, sleep, state, waitFor,
} from "./lib.mjs";

const webDir = path.resolve(process.env.PEGDROP_WEB_DIR || path.join(import.meta.dirname, "../../build-web"));
const server = await serve(webDir, import.meta.dirname);
const testPage = `${server.url}/pegdrop-test.html`;

// One browser per case, closed whatever happens.
async function withPage(body, { args = [], url = testPage, viewport } = {}) {
  const { browser, close } = await launch(args, viewport);
  try {
    const page = await newPage(browser);
    await page.goto(url);
    await body(page);
  } finally {
    await close();
  }
}

async function startWindowed(page) {
  await answerBox(page, "No");
  await waitFor("frames", async () => (await state(page)).frames > 5);
}

// The drawing area at 4:3, the backing store its device pixels.
function checkDrawingArea(s, ratio) {
  check(Math.abs(s.cssWidth * 3 - s.cssHeight * 4) <= 4 && s.cssWidth >= 400, `drawing area ${s.cssWidth} x ${s.cssHeight}`);
  checkEqual([s.width, s.height], [Math.round(s.cssWidth * ratio), Math.round(s.cssHeight * ratio)], "backing store");
}

async function framesGrow(page, what) {
  const before = (await state(page)).frames;
  await waitFor(`${what}: frames`, async () => (await state(page)).frames > before + 3);
}

// The end page; the deadline only turns a program that never ends into a failure.
async function ended(page) {
  return waitFor("the end message", async () => {
    const s = await state(page);
    return s.endText ? s : null;
  });
}

// Presses Escape and returns the end's state and the program frames drawn
// from the key's arrival in the page to the program's end.
async function framesAfterEscape(page) {
  await page.evaluate(() => document.addEventListener("keydown", (event) => {
    if (event.code === "Escape") window.framesAtEscape = pegdropPage.frames;
  }, { capture: true }));
  await page.keyboard.press("Escape");
  const s = await ended(page);
  return { s, frames: s.frames - (await page.evaluate(() => window.framesAtEscape)) };
}

// The native build's picture of the fixed scene (tests/web/nativeframe.cpp).
const nativeFrameDir = process.env.PEGDROP_NATIVE_FRAME_DIR || path.join(webDir, "native-frames");

// Also the drawing area at exactly the program's 800 x 600 pixels, for
// pictures compared pixel for pixel.
const roomFor800x600 = { width: 1280, height: 860 };
async function drawing(page) {
  if (!(await page.evaluate(() => Module._pegdropTestDraws()))) {
    throw new Skip("this page was built without the GL layer and draws nothing");
  }
  await page.evaluate(() => pegdropPage.setWidest("asked"));
  await waitFor("an 800 x 600 drawing area", async () => {
    const s = await state(page);
    return s.width === 800 && s.height === 600 && (await page.evaluate(() => Module._pegdropTestLastSize())) === (600 << 16 | 800);
  });
}

const cases = [
  ["start-up box: caption, text and buttons; no frame while it is open", () => withPage(async (page) => {
    const box = await waitFor("the box", () => boxShown(page));
    checkEqual(box.caption, "Start FullScreen?", "caption");
    checkEqual(box.text, BoxQuestion, "text");
    checkEqual(box.buttons, ["Yes", "No"], "buttons");
    await browserFrames(page, 30);
    checkEqual((await state(page)).frames, 0, "frames while the box is open (30 of the browser's)");
  })],

  ["error box keeps the text's line break", () => withPage(async (page) => {
    await page.evaluateOnNewDocument(() => {
      Element.prototype.requestFullscreen = () => Promise.reject(new Error("refused by the test"));
    });
    await page.reload();
    await answerBox(page, "Yes");
    const box = await waitFor("the error box", () => boxShown(page));
    checkEqual(box.lines, ["Mode Switch Failed.", "Running In Windowed Mode."], "lines");
  })],

  ["No: the program's 800 x 600 client on the page's 4:3 drawing area, frames run, window title", () => withPage(async (page) => {
    await startWindowed(page);
    const s = await state(page);
    checkDrawingArea(s, 1);
    const size = await page.evaluate(() => Module._pegdropTestLastSize());
    checkEqual([size & 0xffff, size >>> 16], s.cssWidth >= 800 ? [800, 600] : [s.width, s.height], "the program's client");
    check(!s.fullscreen, "not fullscreen");
    checkEqual(s.title, Title, "title");
    checkEqual(failureLines(page), [], "failure lines");
  })],

  ["at devicePixelRatio 2 the window's client area has the device pixels", async () => {
    const { browser, close } = await launch();
    try {
      const page = await newPage(browser);
      await page.setViewport({ width: 1024, height: 768, deviceScaleFactor: 2 });
      await page.goto(testPage);
      await startWindowed(page);
      const s = await state(page);
      checkDrawingArea(s, 2);
      const size = await page.evaluate(() => Module._pegdropTestLastSize());
      checkEqual([size & 0xffff, size >>> 16], s.cssWidth >= 800 ? [1600, 1200] : [s.width, s.height],
        "the last WM_SIZE's client size");
    } finally {
      await close();
    }
  }],

  ["the shipped page runs opened from disk, without the test controls", () => withPage(async (page) => {
    await startWindowed(page);
    checkEqual(await page.evaluate(() => typeof Module._pegdropTestCaptured), "undefined", "test controls");
    await page.keyboard.press("Escape");
    checkEqual((await ended(page)).exitCode, 0, "exit code");
    checkEqual(failureLines(page), [], "failure lines");
  }, { url: `file://${path.join(webDir, "pegdrop.html")}` })],

  ["Enter answers Yes and N No from the keyboard", () => withPage(async (page) => {
    await waitFor("the box", () => boxShown(page));
    await page.keyboard.press("KeyN");
    await waitFor("frames", async () => (await state(page)).frames > 3);
    check(!(await state(page)).fullscreen, "N: windowed");
    await page.reload();
    await waitFor("the box", () => boxShown(page));
    await page.keyboard.press("Enter");
    await waitFor("fullscreen", async () => (await state(page)).fullscreen);
  })],

  ["Yes: fullscreen in the 800 x 600 mode, letterboxed at the screen's pixels, the cursor hidden", () => withPage(async (page) => {
    await answerBox(page, "Yes");
    await waitFor("frames", async () => (await state(page)).frames > 5);
    const s = await state(page);
    check(s.fullscreen, "document.fullscreenElement holds the canvas");
    const size = await page.evaluate(() => Module._pegdropTestLastSize());
    checkEqual([size & 0xffff, size >>> 16], [800, 600], "the program's client size (its mode)");
    const screen = await page.evaluate(() => [innerWidth, innerHeight]);
    const fit = Math.min(screen[0] / 800, screen[1] / 600);
    checkEqual([s.width, s.height], [Math.floor(800 * fit), Math.floor(600 * fit)], "backing store: the screen's 4:3 area");
    checkEqual(s.cursor, "none", "cursor over the canvas");
    checkEqual(failureLines(page), [], "failure lines");
  })],

  ["refused fullscreen (a frame without the permission): the Mode Switch Failed box, then windowed", async () => {
    const { browser, close } = await launch();
    try {
      const page = await newPage(browser);
      // A frame of another origin, without allow="fullscreen": the browser refuses.
      const framed = testPage.replace("127.0.0.1", "localhost");
      await page.goto(`${server.url}/frame.html`);
      await page.evaluate((src) => {
        const frame = document.createElement("iframe");
        frame.src = src;
        frame.width = 1000; // room for the 800 x 600 drawing area and the controls
        frame.height = 760;
        document.body.appendChild(frame);
      }, framed);
      const frame = await waitFor("the frame", async () => page.frames().find((f) => f.url() === framed) || null);
      await answerBox(frame, "Yes");
      const box = await waitFor("the error box", () => boxShown(frame));
      checkEqual([box.caption, box.buttons], ["Error", ["OK"]], "caption and button");
      checkEqual(box.text, "Mode Switch Failed.\nRunning In Windowed Mode.", "text");
      await answerBox(frame, "OK");
      await waitFor("frames", async () => (await state(frame)).frames > 3);
      const s = await state(frame);
      check(!s.fullscreen, "windowed");
      checkDrawingArea(s, 1);
      checkEqual(s.cursor === "none", false, "cursor shown");
      checkEqual(await frame.$eval("#toggle-mode", (b) => b.hidden), true, "a Fullscreen button where it is refused");
      check(failureLines(page).includes("pegdrop: ChangeDisplaySettingsA: the browser refused fullscreen"),
        `failure lines ${JSON.stringify(page.consoleLines)}`);
    } finally {
      await close();
    }
  }],

  ["Escape ends the program at its next frame: the end message and exit code 0", () => withPage(async (page) => {
    await startWindowed(page);
    const { s, frames } = await framesAfterEscape(page);
    check(frames <= 1, `${frames} frames drawn after Escape`);
    checkEqual(s.exitCode, 0, "exit code");
    checkEqual(s.endText, "Pegdrop has ended. The result:", "end message");
    check(await page.$eval("#again", (b) => !b.hidden && b.offsetParent !== null), "a start-again button");
    await Promise.all([page.waitForNavigation({ waitUntil: "load" }), page.click("#again")]); // a new document
    checkEqual((await waitFor("the box again", () => boxShown(page))).caption, "Start FullScreen?", "started again");
  })],

  ["F1 toggles exactly once and the counts survive; F1 again goes back", () => withPage(async (page) => {
    await startWindowed(page);
    await waitFor("balls counted", async () => (await state(page)).captured > 3);
    const before = await state(page);
    await page.keyboard.press("F1");
    await waitFor("fullscreen", async () => (await state(page)).fullscreen);
    await browserFrames(page, 30); // time for a second toggle, were there one
    let s = await state(page);
    checkEqual(s.windows, before.windows + 1, "windows opened");
    check(s.captured >= before.captured, `counts kept (${before.captured} -> ${s.captured})`);
    await framesGrow(page, "fullscreen");
    await page.keyboard.press("F1");
    await waitFor("windowed", async () => !(await state(page)).fullscreen);
    await browserFrames(page, 30);
    s = await state(page);
    checkEqual(s.windows, before.windows + 2, "windows opened");
    check(s.captured >= before.captured, "counts kept");
    checkDrawingArea(s, 1);
    checkEqual(s.cursor === "none", false, "cursor shown again");
  })],

  ["a fullscreen exit by the browser becomes windowed with the counts kept", () => withPage(async (page) => {
    await answerBox(page, "Yes");
    await waitFor("balls counted", async () => (await state(page)).captured > 3);
    const before = await state(page);
    check(before.fullscreen, "fullscreen");
    await page.evaluate(() => document.exitFullscreen());
    await waitFor("a new window", async () => (await state(page)).windows === before.windows + 1);
    await framesGrow(page, "windowed");
    const s = await state(page);
    check(!s.fullscreen, "windowed");
    check(s.captured >= before.captured, "counts kept");
    checkEqual(s.exitCode, null, "still running");
    checkDrawingArea(s, 1);
  })],

  ["Escape in fullscreen goes to the window, Escape there ends", () => withPage(async (page) => {
    await answerBox(page, "Yes");
    await waitFor("frames", async () => (await state(page)).frames > 5);
    await page.keyboard.press("Escape");
    await waitFor("windowed", async () => !(await state(page)).fullscreen && (await state(page)).windows === 2);
    await framesGrow(page, "windowed");
    const { s, frames } = await framesAfterEscape(page);
    check(frames <= 1, `${frames} frames drawn after Escape`);
    checkEqual(s.exitCode, 0, "exit code");
  })],

  ["the picture of a fixed scene matches the native build's", () => withPage(async (page) => {
    await startWindowed(page);
    await drawing(page);
    for (const balls of [0, 70]) {
      await page.evaluate((n) => Module._pegdropTestFixScene(n), balls);
      await framesGrow(page, "fixed scene");
      const web = await canvasPixels(page);
      const native = readPpm(path.join(nativeFrameDir, `frame-${balls}.ppm`));
      const { mean, off } = difference(web, native);
      console.log(`    ${balls} balls: mean channel difference ${mean.toFixed(5)}, ${off} pixels off by more than 16`);
      check(mean <= 0.02 && off <= 60, `${balls} balls: mean ${mean}, ${off} pixels off`);
    }
  }, { viewport: roomFor800x600 })],

  // The benchmark's floor means something only if its replay draws what the
  // page draws: the same calls with the same data (uniforms included).
  ["the benchmark floor's replay of a frame draws the page's own picture", () => withPage(async (page) => {
    await startWindowed(page);
    await drawing(page);
    await page.evaluate(() => Module._pegdropTestFixScene(70));
    await framesGrow(page, "fixed scene");
    const live = await canvasPixels(page);
    await page.evaluate(() => Module._pegdropTestCaptureFrame());
    await waitFor("a captured frame", () => page.evaluate(() => Module._pegdropTestFrameCaptured()));
    await setPageHidden(page, true);
    await browserFrames(page, 5); // the program has seen it and stopped drawing
    await page.evaluate(async () => {
      window.replaying = true;
      window.replays = 0;
      const step = () => {
        if (!window.replaying) return;
        Module._pegdropTestReplayFrame();
        ++window.replays;
        requestAnimationFrame(step);
      };
      requestAnimationFrame(step);
    });
    await waitFor("ten replays", () => page.evaluate(() => window.replays >= 10));
    const replayed = await canvasPixels(page);
    await page.evaluate(() => { window.replaying = false; });
    const { mean, off } = difference(replayed, live);
    console.log(`    replay against the page: mean channel difference ${mean.toFixed(5)}, ${off} pixels off by more than 16`);
    check(mean <= 0.001 && off <= 5, `the replay draws another picture: mean ${mean}, ${off} pixels off`);
  }, { viewport: roomFor800x600 })],

  ["the bars grow from nothing as balls are counted, and show the counts' shares", () => withPage(async (page) => {
    await answerBox(page, "No");
    await waitFor("frames", async () => (await state(page)).frames > 3);
    await drawing(page);
    const empty = await canvasPixels(page);
    checkEqual((await state(page)).captured, 0, "nothing counted yet");
    await waitFor("balls counted", async () => (await state(page)).captured >= 20);
    await page.evaluate(() => Module._pegdropTestFreezeClock()); // hold the counts still
    await framesGrow(page, "held");
    // The picture taken between two equal readings of the counts: it shows
    // those counts, whatever frame was under way when the clock stopped.
    let counted, bins;
    for (let tries = 0; ; ++tries) {
      const before = (await state(page)).bins;
      counted = await canvasPixels(page);
      bins = (await state(page)).bins;
      if (JSON.stringify(before) === JSON.stringify(bins)) break;
      check(tries < 20, `the counts never held still: ${before} then ${bins}`);
      await framesGrow(page, "held");
    }
    check(barPixels(counted) > barPixels(empty), `bar pixels ${barPixels(empty)} -> ${barPixels(counted)}`);
    // The counts, read back off the bars by the end-to-end tests' probe.
    const probe = process.env.PEGDROP_PROBE;
    if (probe) {
      const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "pegdrop-bars-")), "view.ppm");
      writePpm(file, counted);
      const out = execFileSync(probe, ["inspect", file, "0", "0"], { encoding: "utf8" });
      fs.rmSync(path.dirname(file), { recursive: true });
      const shares = out.split("\n").find((l) => l.startsWith("shares ")).split(" ").slice(1).map(Number);
      const total = bins.reduce((a, b) => a + b, 0);
      bins.forEach((count, i) => check(Math.abs(shares[i] - count / total) <= 0.02,
        `bin ${i}: bar share ${shares[i]}, counted ${count}/${total}`));
    }
  }, { viewport: roomFor800x600 })],

  ["keys reach the key table by their place; held keys repeat, releases clear", () => withPage(async (page) => {
    await startWindowed(page);
    const down = (vk) => page.evaluate((k) => Module._pegdropTestKeyDown(k), vk);
    const table = [
      ["KeyA", 0x41], ["Digit7", 0x37], ["ShiftLeft", 0x10], ["ShiftRight", 0x10],
      ["ArrowUp", 0x26], ["Backspace", 0x08], ["F5", 0x74], ["Numpad3", 0x63], ["Enter", 0x0d],
    ];
    for (const [code, vk] of table) {
      await page.keyboard.down(code);
      await waitFor(`${code} down`, async () => (await down(vk)) === 1);
      await page.keyboard.down(code); // a repeat
      await browserFrames(page, 3);
      checkEqual(await down(vk), 1, `${code} held`);
      await page.keyboard.up(code);
      await waitFor(`${code} up`, async () => (await down(vk)) === 0);
    }
    checkEqual((await state(page)).exitCode, null, "still running");
  })],

  ["a hidden page runs no frames; shown again, no frame takes the hidden time", () => withPage(async (page) => {
    await startWindowed(page);
    await waitFor("balls counted", async () => (await state(page)).captured > 2);
    await setPageHidden(page, true);
    await browserFrames(page, 5); // the program has seen it
    const before = await state(page);
    await page.evaluate(() => Module._pegdropTestTakeLongestFrame());
    // 4 s hidden: a frame given that time would be twice the limit below,
    // which a frame of the busiest machine's own stays far under.
    await sleep(4000);
    const after = await state(page);
    checkEqual(after.frames, before.frames, "frames while hidden");
    checkEqual(after.bins, before.bins, "counts while hidden");
    await setPageHidden(page, false);
    await framesGrow(page, "shown");
    const longest = await page.evaluate(() => Module._pegdropTestTakeLongestFrame());
    check(longest < 2000, `longest frame after showing ${longest} ms`);
  })],

  ["a lost WebGL context given back: the window is built again, counts kept", () => withPage(async (page) => {
    await startWindowed(page);
    await waitFor("balls counted", async () => (await state(page)).captured > 2);
    await page.evaluate(() => {
      const gl = document.getElementById("pegdrop").getContext("webgl");
      window.loseExtension = gl.getExtension("WEBGL_lose_context");
      window.loseExtension.loseContext();
    });
    await waitFor("the loss reported", () => failureLines(page).includes("pegdrop: WebGL: the context was lost"));
    await browserFrames(page, 5);
    const lost = await state(page);
    await browserFrames(page, 30);
    checkEqual((await state(page)).frames, lost.frames, "no frames while lost (30 of the browser's)");
    await page.evaluate(() => window.loseExtension.restoreContext());
    await waitFor("a new window", async () => (await state(page)).windows === lost.windows + 1);
    await framesGrow(page, "restored");
    const s = await state(page);
    check(s.captured >= lost.captured, "counts kept");
    checkEqual(s.exitCode, null, "still running");
    check(failureLines(page).includes("pegdrop: WebGL: the context was lost"), "the loss reported");
    checkEqual(failureLines(page).length, 1, `failure lines ${JSON.stringify(failureLines(page))}`);
    if (await page.evaluate(() => Module._pegdropTestDraws())) {
      const shot = await canvasPixels(page);
      let pegPixels = 0;
      for (let i = 0; i < shot.rgb.length; i += 3) if (shot.rgb[i] > 150 && shot.rgb[i + 1] < 80) pegPixels++;
      check(pegPixels > 1000, `the board drawn again (${pegPixels} peg pixels)`);
    }
  })],

  ["a lost WebGL context not given back within 5 s: the error box, then the end", () => withPage(async (page) => {
    await startWindowed(page);
    const lostAt = Date.now(); // at or before the loss, however slow the call below
    await page.evaluate(() => {
      const gl = document.getElementById("pegdrop").getContext("webgl");
      gl.getExtension("WEBGL_lose_context").loseContext();
    });
    const box = await waitFor("the error box", () => boxShown(page));
    check(Date.now() - lostAt >= 4950, `not before 5 s (${Date.now() - lostAt} ms)`);
    checkEqual([box.caption, box.text, box.buttons], ["Error", "Error Creating OpenGL Window", ["OK"]], "box");
    await answerBox(page, "OK");
    checkEqual((await ended(page)).exitCode, 1, "exit code of a failed opening");
    check(failureLines(page).some((l) => l.startsWith("pegdrop: cannot create the rendering context: ")), "the failure reported");
  })],

  ["no Fullscreen API: no Fullscreen button, so no tap rebuilds the window for nothing", () => withPage(async (page) => {
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(Document.prototype, "fullscreenEnabled", { get: () => false });
      delete Element.prototype.requestFullscreen;
    });
    await page.reload();
    await startWindowed(page);
    checkEqual(await page.$eval("#toggle-mode", (b) => b.hidden && b.offsetParent === null), true, "the button hidden");
    checkEqual((await state(page)).windows, 1, "windows opened");
  })],

  // Planted: the page without its WebGL check, so the program asks first.
  ["no WebGL at all: the page says so before the start-up question, and the program never asks", () => withPage(async (page) => {
    await waitFor("the notice", async () => (await state(page)).endText);
    await browserFrames(page, 30);
    checkEqual(await boxShown(page), null, "the start-up question");
    checkEqual((await state(page)).frames, 0, "frames");
  }, { args: ["--disable-webgl"] })],
];

try {
  await runCases(cases);
} finally {
  server.close();
}
