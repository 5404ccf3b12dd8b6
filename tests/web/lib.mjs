// Shared helpers of the browser tests: a static server on 127.0.0.1 for the
// built pages, Debian's headless Chromium (WebGL on SwiftShader) driven over
// puppeteer-core, and a runner that ends with ctest's closing line.
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

export const BoxQuestion = "Would You Like To Run In Fullscreen Mode?";
export const Title = "Pegdrop - by Varonek - https://example.org/pegdrop";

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
  const types = { ".html": "text/html", ".js": "text/javascript", ".png": "image/png" };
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

export async function launch(extraArgs = [], { width = 1024, height = 768 } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "pegdrop-chromium-"));
  const args = [
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--no-first-run", "--disable-quic", "--no-default-browser-check", `--user-data-dir=${profile}`,
    `--window-size=${width},${height}`, ...extraArgs,
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: browserPath(), headless: "shell", args, defaultViewport: { width, height },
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

export async function waitFor(what, test, timeoutMs = 5000, stepMs = 20) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, stepMs));
  }
}
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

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

// What the program shows, read in the page (`frame`).
export function state(frame) {
  return frame.evaluate(() => {
    const canvas = document.getElementById("pegdrop");
    const ended = document.getElementById("ended");
    const t = typeof Module !== "undefined" && Module._pegdropTestCaptured ? Module : null;
    return {
      frames: pegdropPage.frames,
      windows: pegdropPage.windowsOpened,
      exitCode: pegdropPage.exitCode,
      endText: ended.hidden ? null : document.getElementById("ended-text").textContent,
      fullscreen: document.fullscreenElement === canvas,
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

// Runs the named cases in turn (or those matching argv[2]) and ends with a
// closing line in ctest's words, which the test script adds up.
export async function runCases(cases) {
  const only = process.argv[2] ? new RegExp(process.argv[2]) : null;
  const chosen = cases.filter(([name]) => !only || only.test(name));
  let failed = 0;
  for (let i = 0; i < chosen.length; ++i) {
    const [name, body] = chosen[i];
    const started = Date.now();
    let outcome = "Passed";
    try {
      await body();
    } catch (error) {
      outcome = "***Failed";
      failed++;
      console.log(`    ${error && error.stack ? error.stack.split("\n").slice(0, 3).join("\n    ") : error}`);
    }
    const seconds = ((Date.now() - started) / 1000).toFixed(2);
    console.log(`${String(i + 1).padStart(2)}/${chosen.length} Test: ${name} ... ${outcome}  ${seconds} sec`);
  }
  const total = chosen.length;
  const percent = total === 0 ? 100 : Math.floor((100 * (total - failed)) / total);
  console.log(`\n${percent}% tests passed, ${failed} tests failed out of ${total}`);
  process.exitCode = failed === 0 && total > 0 ? 0 : 1;
}
