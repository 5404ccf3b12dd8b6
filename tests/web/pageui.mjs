// Helpers of the browser tests of the page around the program: the drawing
// area's place, the control bar, the numbers and the end page.
import fs from "node:fs";
import path from "node:path";
import { answerBox, boxShown, launch, newPage, serve, state, waitFor } from "./lib.mjs";

export const webDir = path.resolve(process.env.PEGDROP_WEB_DIR || path.join(import.meta.dirname, "../../build-web"));
export const server = await serve(webDir, import.meta.dirname);
export const testPage = `${server.url}/pegdrop-test.html`;

// Screenshots for a person to look at, when PEGDROP_SHOTS names a folder.
export async function shoot(page, name) {
  const folder = process.env.PEGDROP_SHOTS;
  if (!folder) return;
  fs.mkdirSync(folder, { recursive: true });
  await page.screenshot({ path: path.join(folder, `page-${name}.png`) });
}

// One browser per case at the viewport given, closed whatever happens.
export async function withViewport(viewport, body, { args = [], url = testPage } = {}) {
  const { browser, close } = await launch(args, { width: viewport.width, height: viewport.height });
  try {
    const page = await newPage(browser);
    await page.setViewport(viewport);
    await page.goto(url);
    await body(page, browser);
  } finally {
    await close();
  }
}

export async function framesGrow(page, what, by = 3) {
  const before = (await state(page)).frames;
  await waitFor(`${what}: frames`, async () => (await state(page)).frames > before + by);
}

// Answers the box by tapping (touch) or clicking its button.
export async function answer(page, label, touch) {
  if (!touch) return answerBox(page, label);
  await waitFor("a message box", () => boxShown(page));
  await tap(page, `#box button:nth-child(${label === "No" ? 2 : 1})`);
}

export async function tap(page, selector) {
  const box = await page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return [r.x + r.width / 2, r.y + r.height / 2];
  });
  await page.touchscreen.tap(box[0], box[1]);
}

// Where things are on the page, in CSS pixels, and what scrolls.
export function placement(page) {
  return page.evaluate(() => {
    const rect = (id) => {
      const e = document.getElementById(id);
      if (!e || e.offsetParent === null && getComputedStyle(e).position !== "fixed" && !document.fullscreenElement) return null;
      const r = e.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    const canvas = document.getElementById("pegdrop");
    window.scrollTo(5000, 5000); // a page that can scroll moves
    return {
      viewport: [document.documentElement.clientWidth, document.documentElement.clientHeight],
      scrolled: [window.scrollX, window.scrollY],
      scrollSize: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
      zoom: window.visualViewport ? window.visualViewport.scale : 1,
      ratio: window.devicePixelRatio,
      canvas: rect("pegdrop"),
      backing: [canvas.width, canvas.height],
      buttons: [...document.querySelectorAll("#controls button")].map((b) => {
        const r = b.getBoundingClientRect();
        return { label: b.textContent, width: r.width, height: r.height, left: r.left, top: r.top, right: r.right, bottom: r.bottom, shown: r.width > 0 };
      }),
    };
  });
}

// The red pegs in a picture (RGB rows): blobs of peg-red pixels.
export function pegBlobs(shot) {
  const { width, height, rgb } = shot;
  const red = (p) => rgb[p * 3] > 140 && rgb[p * 3 + 1] < 90 && rgb[p * 3 + 2] < 90;
  const seen = new Uint8Array(width * height);
  const blobs = [];
  for (let p = 0; p < width * height; ++p) {
    if (seen[p] || !red(p)) continue;
    const stack = [p];
    seen[p] = 1;
    let size = 0;
    let sx = 0;
    let sy = 0;
    while (stack.length) {
      const q = stack.pop();
      size++;
      const x = q % width;
      const y = (q - x) / width;
      sx += x;
      sy += y;
      for (const [dx, dy] of [[1, 0], [-1, 0], [0, 1], [0, -1]]) {
        const nx = x + dx;
        const ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
        const n = ny * width + nx;
        if (!seen[n] && red(n)) {
          seen[n] = 1;
          stack.push(n);
        }
      }
    }
    if (size >= 6) blobs.push({ size, x: sx / size, y: sy / size });
  }
  return blobs;
}

// The counts the numbers panel or the end page shows: [bin, count, share, ideal] rows and the total.
export function shownNumbers(page, selector) {
  return page.evaluate((s) => {
    const root = document.querySelector(s);
    const rows = [...root.querySelectorAll("tbody tr")].map((tr) => [...tr.children].map((td) => td.textContent));
    const total = Number(root.querySelector(".numbers-count b").textContent);
    return { rows, total, stats: root.querySelector(".numbers-stats").textContent };
  }, selector);
}

// The counters as the test hooks read them.
export async function hookCounts(page) {
  const s = await state(page);
  return { total: s.captured, bins: s.bins };
}
