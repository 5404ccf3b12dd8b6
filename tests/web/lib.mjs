// Shared helpers of the browser tests: a static server on 127.0.0.1 for the
// built pages, Debian's headless Chromium (WebGL on SwiftShader) driven over
// puppeteer-core, and a runner that ends with ctest's closing line.
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { acquireSlot } from "./slots.mjs";

export const BoxQuestion = "Would You Like To Run In Fullscreen Mode?";
// The program's window title, as shell/programsettings.cpp writes it.
export const Title = fs.readFileSync(new URL("../../shell/programsettings.cpp", import.meta.url), "utf8")
  .match(/^const char WindowTitle\[\] = "(.*)";$/m)[1];

const browserCandidates = [
  process.env.PEGDROP_CHROMIUM,
  "/usr/bin/chromium-headless-shell",
  "/usr/lib/chromium/chromium-headless-shell",
  "/usr/bin/chromium",
].filter(Boolean);

export function browserPath() {
  const found = browserCandidates.find((p) => fs.existsSync(p));
  if (!found) throw new Error("no Chromium found (install chromium-headless-shell)");
  return found;
}

// Serves the directories (the first that has a file gives it); every file as
// it is, the type from its ending.
export function serve(...directories) {
  const types = {
    ".html": "text/html", ".js": "text/javascript", ".mjs": "text/javascript", ".png": "image/png",
    ".wasm": "application/wasm",
  };
  const server = http.createServer((request, response) => {
    const name = path.normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    const file = directories.map((d) => path.join(d, name.replace(/^([/\\])+/, "")))
      .find((f) => directories.some((d) => f.startsWith(d)) && fs.existsSync(f) && fs.statSync(f).isFile());
    if (!file) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}`, close: () => server.close() });
    });
  });
}

// The headless shell by default; { executable: "/usr/bin/chromium" } runs the
// full browser in its new headless mode.
export async function launch(extraArgs = [], { width = 1024, height = 768, executable } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "pegdrop-chromium-"));
  const args = [
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--no-first-run", "--disable-quic", "--no-default-browser-check", `--user-data-dir=${profile}`,
    `--window-size=${width},${height}`, ...extraArgs,
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: executable || browserPath(), headless: executable ? true : "shell", args,
    defaultViewport: { width, height },
    userDataDir: profile,
  });
  const close = async () => {
    await browser.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// A new tab with the console gathered; `page.consoleLines` holds every line.
export async function newPage(browser) {
  const page = await browser.newPage();
  page.consoleLines = [];
  page.on("console", (message) => page.consoleLines.push(message.text()));
  page.on("pageerror", (error) => page.consoleLines.push(`pageerror: ${error.message}`));
  return page;
}

// A wait's deadline only turns a hang into a failure (what works comes in a
// few frames): one minute, for four browsers at once on a busy machine.
export async function waitFor(what, test, timeoutMs = 60000, stepMs = 20) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, stepMs));
  }
}
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Returns after `count` of the browser's animation frames in `page`: a count
// of frames the program could have drawn in, not a time.
export function browserFrames(page, count) {
  return page.evaluate((n) => new Promise((resolve) => {
    const step = () => (--n <= 0 ? resolve() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), count);
}

// What the open box shows, or null while none is open (in `frame`, a page or a frame).
export function boxShown(frame) {
  return frame.evaluate(() => {
    const box = document.getElementById("box");
    if (!box || !box.open) return null;
    return {
      caption: document.getElementById("box-caption").textContent,
      text: document.getElementById("box-text").textContent,
      buttons: [...box.querySelectorAll("button")].map((b) => b.textContent),
      lines: document.getElementById("box-text").innerText.split("\n"),
    };
  });
}

export async function answerBox(frame, label) {
  await waitFor("a message box", () => boxShown(frame));
  const buttons = await frame.$$("#box button");
  for (const button of buttons) {
    if ((await button.evaluate((b) => b.textContent)) === label) {
      await button.click();
      return;
    }
  }
  throw new Error(`no button ${label}`);
}

// Tells the page it is hidden (or shown again), as a browser does for a
// background tab: a headless tab is never really hidden.
export function setPageHidden(page, hidden) {
  return page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { value: h, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

// What the program shows, read in the page (`frame`).
export function state(frame) {
  return frame.evaluate(() => {
    const canvas = document.getElementById("pegdrop");
    const ended = document.getElementById("ended");
    // The test controls answer once the program's runtime is up (never, where it is not started).
    let t = typeof Module !== "undefined" && Module._pegdropTestCaptured ? Module : null;
    try {
      t?._pegdropTestCaptured();
    } catch {
      t = null;
    }
    return {
      frames: pegdropPage.frames,
      windows: pegdropPage.windowsOpened,
      exitCode: pegdropPage.exitCode,
      endText: ended.hidden ? null : document.getElementById("ended-text").textContent,
      fullscreen: !!document.fullscreenElement && document.fullscreenElement.contains(canvas),
      cursor: getComputedStyle(canvas).cursor,
      cssWidth: canvas.getBoundingClientRect().width,
      cssHeight: canvas.getBoundingClientRect().height,
      width: canvas.width,
      height: canvas.height,
      title: document.title,
      captured: t ? t._pegdropTestCaptured() : null,
      bins: t ? [0, 1, 2, 3, 4, 5, 6].map((i) => t._pegdropTestBin(i)) : null,
    };
  });
}

export const failureLines = (page) => page.consoleLines.filter((l) => /^pegdrop: /.test(l));

export function check(condition, message) {
  if (!condition) throw new Error(message);
}
export function checkEqual(actual, expected, what) {
  const a = JSON.stringify(actual);
  const e = JSON.stringify(expected);
  if (a !== e) throw new Error(`${what}: got ${a}, expected ${e}`);
}

// Thrown by a case that cannot run in this build; it is not counted.
export class Skip extends Error {}

// The canvas as shown, 800 x 600 RGB rows top-down, decoded by the page itself.
export async function canvasPixels(page) {
  const canvas = await page.$("#pegdrop");
  const png = await canvas.screenshot({ encoding: "base64" });
  const rgba = await page.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const c = document.createElement("canvas");
    c.width = image.width;
    c.height = image.height;
    const g = c.getContext("2d");
    g.drawImage(image, 0, 0);
    return [c.width, c.height, Array.from(g.getImageData(0, 0, c.width, c.height).data)];
  }, png);
  const [width, height, data] = rgba;
  const rgb = new Uint8Array(width * height * 3);
  for (let i = 0, j = 0; i < data.length; i += 4, j += 3) {
    rgb[j] = data[i];
    rgb[j + 1] = data[i + 1];
    rgb[j + 2] = data[i + 2];
  }
  return { width, height, rgb };
}

export function readPpm(file) {
  const bytes = fs.readFileSync(file);
  const header = bytes.toString("latin1", 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) throw new Error(`${file}: not an 8-bit binary PPM`);
  const width = Number(header[1]);
  const height = Number(header[2]);
  return { width, height, rgb: new Uint8Array(bytes.subarray(header[0].length, header[0].length + width * height * 3)) };
}

// Mean channel difference (0..1) and the pixels whose largest channel differs by more than 16.
export function difference(a, b) {
  if (a.width !== b.width || a.height !== b.height) throw new Error(`sizes ${a.width}x${a.height} and ${b.width}x${b.height}`);
  let sum = 0;
  let off = 0;
  for (let p = 0; p < a.width * a.height; ++p) {
    let largest = 0;
    for (let c = 0; c < 3; ++c) {
      const d = Math.abs(a.rgb[p * 3 + c] - b.rgb[p * 3 + c]);
      sum += d;
      largest = Math.max(largest, d);
    }
    if (largest > 16) off++;
  }
  return { mean: sum / (a.width * a.height * 3 * 255), off };
}

export function writePpm(file, shot) {
  const header = Buffer.from(`P6\n${shot.width} ${shot.height}\n255\n`, "latin1");
  fs.writeFileSync(file, Buffer.concat([header, Buffer.from(shot.rgb)]));
}

// Plain-green pixels of the bars' band at the foot of the view.
export function barPixels(shot) {
  let count = 0;
  for (let y = Math.floor(shot.height * 0.8); y < shot.height; ++y) {
    for (let x = 0; x < shot.width; ++x) {
      const i = (y * shot.width + x) * 3;
      if (shot.rgb[i + 1] > 200 && shot.rgb[i] < 60 && shot.rgb[i + 2] < 60) count++;
    }
  }
  return count;
}

// Runs the named cases (or those matching argv[2]), several side by side,
// each in its own browser (slots.mjs says how many); a line for each as it
// ends, then a closing line in ctest's words, which the test script adds up.
export async function runCases(cases) {
  const only = process.argv[2] ? new RegExp(process.argv[2]) : null;
  const chosen = cases.filter(([name]) => !only || only.test(name));
  if (process.env.PEGDROP_WEB_LIST) { // the names alone, one a line (as ctest -N)
    for (const [name] of chosen) console.log(name);
    process.exit(0);
  }
  let failed = 0;
  let skipped = 0;
  let ended = 0;
  const report = (i, text) => console.log(`${String(++ended).padStart(2)}/${chosen.length} Test #${i + 1}: ${text}`);
  const runOne = async ([name, body], i) => {
    const release = await acquireSlot();
    const started = Date.now();
    let outcome = "Passed";
    try {
      await body();
    } catch (error) {
      if (error instanceof Skip) {
        skipped++;
        report(i, `${name} ... Skipped (${error.message})`);
        return;
      }
      outcome = "***Failed";
      failed++;
      console.log(`    #${i + 1}: ${error && error.stack ? error.stack.split("\n").slice(0, 3).join("\n    ") : error}`);
    } finally {
      release();
    }
    const seconds = ((Date.now() - started) / 1000).toFixed(2);
    report(i, `${name} ... ${outcome}  ${seconds} sec`);
  };
  await Promise.all(chosen.map(runOne));
  const total = chosen.length - skipped;
  if (skipped) console.log(`\n${skipped} tests skipped`);
  const percent = total === 0 ? 100 : Math.floor((100 * (total - failed)) / total);
  console.log(`\n${percent}% tests passed, ${failed} tests failed out of ${total}`);
  process.exitCode = failed === 0 && total > 0 ? 0 : 1;
}
