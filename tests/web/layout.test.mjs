// The page on every screen, in a real headless Chromium: the drawing area as
// large as fits at 4:3 and centred, no scroll, the backing store in device
// pixels, windowed and fullscreen, with touch where the device has it; and
// fullscreen drawn at the screen's resolution (sharp peg edges).
//   node layout.test.mjs [NAME-PATTERN]   (PEGDROP_WEB_DIR: the built pages, default build-web;
//   PEGDROP_SHOTS: a folder for the screenshots)
import { boxShown, canvasPixels, check, checkEqual, failureLines, runCases, state, waitFor } from "./lib.mjs";
import { answer, framesGrow, pegBlobs, placement, server, shoot, tap, withViewport } from "./pageui.mjs";

// [name, width, height, devicePixelRatio, touch]
const viewports = [
  ["1920x1080", 1920, 1080, 1, false],
  ["1366x657", 1366, 657, 1, false],
  ["1093x520", 1093, 520, 1, false],
  ["1024x768", 1024, 768, 1, false],
  ["768x1024@2", 768, 1024, 2, true],
  ["844x390@3", 844, 390, 3, true],
  ["390x844@3", 390, 844, 3, true],
  ["320x480@2", 320, 480, 2, true],
];

// No scroll, no zoom, the drawing area inside the viewport at 4:3 with the
// device pixels behind it, and every control shown big enough for a finger.
function checkFits(p, what, { controls = true } = {}) {
  checkEqual(p.scrolled, [0, 0], `${what}: the page scrolled`);
  check(p.scrollSize[0] <= p.viewport[0] && p.scrollSize[1] <= p.viewport[1],
    `${what}: the page is ${p.scrollSize} in a ${p.viewport} viewport`);
  checkEqual(p.zoom, 1, `${what}: zoomed`);
  const c = p.canvas;
  check(c && c.left >= 0 && c.top >= 0 && c.right <= p.viewport[0] && c.bottom <= p.viewport[1],
    `${what}: the drawing area ${JSON.stringify(c)} is not inside ${p.viewport}`);
  check(Math.abs(c.width * 3 - c.height * 4) <= 4, `${what}: ${c.width} x ${c.height} is not 4:3`);
  checkEqual(p.backing, [Math.round(c.width * p.ratio), Math.round(c.height * p.ratio)],
    `${what}: backing store against ${c.width} x ${c.height} CSS px at ${p.ratio}x`);
  if (!controls) return;
  for (const b of p.buttons) {
    check(b.shown && b.width >= 44 && b.height >= 44, `${what}: button ${b.label} is ${b.width} x ${b.height}`);
    check(b.left >= 0 && b.top >= 0 && b.right <= p.viewport[0] && b.bottom <= p.viewport[1], `${what}: button ${b.label} off screen`);
    const overlaps = !(b.right <= c.left || b.left >= c.right || b.bottom <= c.top || b.top >= c.bottom);
    check(!overlaps, `${what}: button ${b.label} covers the picture`);
  }
}

async function pegsFound(page, what) {
  const found = pegBlobs(await canvasPixels(page)).length;
  checkEqual(found, 36, `${what}: pegs found`);
}

const cases = viewports.map(([name, width, height, ratio, touch]) => [
  `${name}${touch ? " with touch" : ""}: windowed, with the numbers, then fullscreen`,
  () => withViewport({ width, height, deviceScaleFactor: ratio, hasTouch: touch, isMobile: touch }, async (page) => {
    await waitFor("the box", () => boxShown(page));
    const box = await page.$eval("#box", (e) => {
      const r = e.getBoundingClientRect();
      return [r.left, r.top, r.right, r.bottom];
    });
    check(box[0] >= 0 && box[1] >= 0 && box[2] <= width && box[3] <= height, `the box off screen: ${box}`);
    await shoot(page, `${name}-box`);
    await answer(page, "No", touch);
    await framesGrow(page, "windowed", 5);
    let p = await placement(page);
    checkFits(p, "windowed");
    const c = p.canvas;
    // The largest 4:3 area beside (or under) the controls and the panel's
    // room: it meets the viewport's edge one way, but for the margins, the
    // bar, the panel and the caption.
    const bar = Math.max(...p.buttons.map((b) => b.width));
    check(c.height >= height - 130 || c.width >= width - bar - 2 * 17 * 24 - 40,
      `a small drawing area: ${c.width} x ${c.height} in ${width} x ${height}`);
    // The program keeps its 800 x 600 client (times the device's pixels) where the area is larger.
    const size = await page.evaluate(() => Module._pegdropTestLastSize());
    const most = [Math.round(800 * ratio), Math.round(600 * ratio)];
    checkEqual([size & 0xffff, size >>> 16], p.backing[0] > most[0] ? most : p.backing, "the program's client size (the last WM_SIZE)");
    await pegsFound(page, "windowed");
    await shoot(page, `${name}-windowed`);

    const closed = p;
    if (touch) await tap(page, "#show-numbers");
    else await page.click("#show-numbers");
    await waitFor("the panel", () => page.evaluate(() => !document.getElementById("numbers").hidden));
    await framesGrow(page, "with the numbers");
    p = await placement(page);
    checkFits(p, "with the numbers");
    // Nothing moves under the finger: the drawing area and the buttons stay where they were.
    checkEqual([p.canvas, p.buttons], [closed.canvas, closed.buttons], "the layout after the panel opened");
    const panel = await page.$eval("#numbers", (e) => {
      const r = e.getBoundingClientRect();
      return [r.left, r.top, r.right, r.bottom];
    });
    check(panel[0] >= 0 && panel[1] >= 0 && panel[2] <= width && panel[3] <= height, `the panel off screen: ${panel}`);
    await shoot(page, `${name}-numbers`);
    // Fullscreen with the panel closed: the picture letterboxed, centred.
    if (touch) await tap(page, "#show-numbers");
    else await page.click("#show-numbers");

    if (touch) await tap(page, "#toggle-mode");
    else await page.keyboard.press("F1");
    await waitFor("fullscreen", async () => (await state(page)).fullscreen);
    await framesGrow(page, "fullscreen");
    p = await placement(page);
    checkFits(p, "fullscreen", { controls: false });
    const f = p.canvas;
    check(Math.abs(f.left + f.width / 2 - width / 2) <= 1 && Math.abs(f.top + f.height / 2 - height / 2) <= 1,
      `fullscreen: not centred ${JSON.stringify(f)}`);
    check(Math.abs(f.width - width) <= 4 || Math.abs(f.height - height) <= 4, `fullscreen: not letterboxed ${JSON.stringify(f)}`);
    const mode = await page.evaluate(() => Module._pegdropTestLastSize());
    checkEqual([mode & 0xffff, mode >>> 16], [800, 600], "fullscreen: the program's mode");
    check(p.buttons.every((b) => !b.shown), "fullscreen: the controls hidden");
    await shoot(page, `${name}-fullscreen`);
    if (touch) {
      // A tap on the picture shows the bar for a while, over the picture.
      await page.touchscreen.tap(width / 2, height / 2);
      await waitFor("the bar", async () => (await placement(page)).buttons.filter((b) => b.shown && b.width >= 44).length === 4, 2000);
      await shoot(page, `${name}-fullscreen-controls`);
    }
    checkEqual(failureLines(page), [], "failure lines");
  }),
]);

// How wide a peg's edge is, in device pixels: along the rows and columns
// through each peg's centre, the pixels between 20 % and 80 % of its red.
function edgeWidth(shot) {
  const { width, rgb } = shot;
  const redAt = (x, y) => rgb[(y * width + x) * 3];
  const widths = [];
  for (const peg of pegBlobs(shot)) {
    const cx = Math.round(peg.x);
    const cy = Math.round(peg.y);
    const peak = redAt(cx, cy);
    for (const [dx, dy] of [[1, 0], [-1, 0], [0, 1], [0, -1]]) {
      let soft = 0;
      for (let x = cx, y = cy, n = 0; n < 60; x += dx, y += dy, n++) {
        const r = redAt(x, y);
        if (r < 0.2 * peak) break;
        if (r < 0.8 * peak) soft++;
      }
      widths.push(soft);
    }
  }
  const xs = pegBlobs(shot).map((p) => p.x);
  return {
    pegs: widths.length / 4, mean: widths.reduce((a, b) => a + b, 0) / widths.length,
    centre: xs.reduce((a, b) => a + b, 0) / xs.length / width, spread: (Math.max(...xs) - Math.min(...xs)) / width,
  };
}

// A phone turned, windowed and fullscreen: the drawing area follows, and the
// program hears of its new client size.
cases.push(["a phone turned from upright to sideways and back: the drawing area follows", () =>
  withViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true }, async (page) => {
    await answer(page, "No", true);
    await framesGrow(page, "upright");
    for (const [w, h] of [[844, 390], [390, 844]]) {
      await page.setViewport({ width: w, height: h, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
      await framesGrow(page, `${w} x ${h}`);
      const p = await placement(page);
      checkFits(p, `turned to ${w} x ${h}`);
      const size = await page.evaluate(() => Module._pegdropTestLastSize());
      checkEqual([size & 0xffff, size >>> 16], p.backing, `turned to ${w} x ${h}: the last WM_SIZE`);
    }
    await tap(page, "#toggle-mode");
    await waitFor("fullscreen", async () => (await state(page)).fullscreen);
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    await framesGrow(page, "fullscreen, turned");
    const p = await placement(page);
    checkFits(p, "fullscreen, turned", { controls: false });
    check(Math.abs(p.canvas.height - 390) <= 4, `fullscreen, turned: ${JSON.stringify(p.canvas)}`);
    await pegsFound(page, "fullscreen, turned");
  })]);

cases.push(["fullscreen at 1920 x 1080: drawn at the screen's pixels, sharp peg edges", () =>
  withViewport({ width: 1920, height: 1080, deviceScaleFactor: 1 }, async (page) => {
    await answer(page, "Yes");
    await waitFor("fullscreen", async () => (await state(page)).fullscreen);
    await page.evaluate(() => Module._pegdropTestFixScene(0));
    await framesGrow(page, "fixed scene");
    await shoot(page, "1080p-fullscreen");
    const shot = await canvasPixels(page);
    checkEqual([shot.width, shot.height], [1440, 1080], "the picture's size on the screen");
    const edge = edgeWidth(shot);
    console.log(`    ${edge.pegs} pegs, mean soft edge ${edge.mean.toFixed(2)} device px, centre ${edge.centre.toFixed(3)}, spread ${edge.spread.toFixed(3)}`);
    checkEqual(edge.pegs, 36, "pegs found");
    // The whole picture scaled to the screen, not the mode's 800 x 600 in a
    // corner of it: the pegs where the windowed picture has them.
    check(Math.abs(edge.centre - 0.523) < 0.02 && edge.spread > 0.3 && edge.spread < 0.36,
      `the pegs at ${edge.centre.toFixed(3)} across, spread over ${edge.spread.toFixed(3)} of the width`);
    // An 800 x 600 picture scaled up 1.8 times has soft edges (1.14 px measured).
    check(edge.mean <= 0.5, `soft peg edges: ${edge.mean.toFixed(2)} px`);
    checkEqual((await placement(page)).backing, [1440, 1080], "the backing store: the screen's 4:3 area");
  })]);

// The panel's room on a phone, and the page zoomed to 200 %: a 360 x 800
// phone at 200 % is a 180 x 400 viewport of twice the device pixels.
const panelPlace = (page) => page.$eval("#numbers", (e) => {
  const r = e.getBoundingClientRect();
  return { top: r.top, bottom: r.bottom, cut: e.scrollHeight > e.clientHeight + 1 };
});
cases.push(...[
  ["360x800@3", { width: 360, height: 800, deviceScaleFactor: 3 }],
  ["200 % zoom on a 360x800 phone", { width: 180, height: 400, deviceScaleFactor: 6 }],
].map(([name, viewport]) => [`${name} with touch, the numbers open: the board keeps half the width, the panel takes the room left`, () =>
  withViewport({ ...viewport, hasTouch: true, isMobile: true }, async (page) => {
    await answer(page, "No", true);
    await framesGrow(page, "windowed");
    await tap(page, "#show-numbers");
    await waitFor("the panel", () => page.evaluate(() => !document.getElementById("numbers").hidden));
    await framesGrow(page, "with the numbers");
    const p = await placement(page);
    checkFits(p, "with the numbers");
    check(p.canvas.width >= viewport.width / 2, `the board ${p.canvas.width} px wide in ${viewport.width}`);
    const panel = await panelPlace(page);
    check(panel.bottom <= viewport.height, `the panel ends at ${panel.bottom}`);
    // A panel cut short has all the height there is: nothing empty above the
    // board or under the panel.
    if (panel.cut) {
      check(p.canvas.top <= 16 && viewport.height - panel.bottom <= 16,
        `the panel cut while ${p.canvas.top} px stay empty above the board and ${viewport.height - panel.bottom} px under it`);
    }
    await shoot(page, `${name.replace(/ /g, "-")}-numbers`);
  })]));

cases.push(["windowed at 1920 x 1080: the board uses the room and is drawn at its own pixels, sharp", () =>
  withViewport({ width: 1920, height: 1080, deviceScaleFactor: 1 }, async (page) => {
    await answer(page, "No");
    await page.evaluate(() => Module._pegdropTestFixScene(0));
    await framesGrow(page, "fixed scene");
    const p = await placement(page);
    check(p.canvas.width >= 1300, `the board ${p.canvas.width} px wide at 1920`);
    const shot = await canvasPixels(page);
    checkEqual([shot.width, shot.height], p.backing, "the picture's pixels");
    const edge = edgeWidth(shot);
    console.log(`    ${p.canvas.width} x ${p.canvas.height}: ${edge.pegs} pegs, mean soft edge ${edge.mean.toFixed(2)} px`);
    checkEqual(edge.pegs, 36, "pegs found");
    check(edge.mean <= 0.5, `soft peg edges: ${edge.mean.toFixed(2)} px`);
    const size = await page.evaluate(() => Module._pegdropTestLastSize());
    checkEqual([size & 0xffff, size >>> 16], [800, 600], "the program's client");
  })]);

// Fullscreen for the projector: the bar carries Numbers, the panel opens
// inside the fullscreen element, and its large view's numbers are at least
// 4 % of the screen's height.
cases.push(["fullscreen at 1920 x 1080: Numbers opens there, large numbers at 4 % of the height or more", () =>
  withViewport({ width: 1920, height: 1080, deviceScaleFactor: 1 }, async (page) => {
    await answer(page, "Yes");
    await waitFor("fullscreen", async () => (await state(page)).fullscreen);
    await waitFor("balls counted", async () => (await state(page)).captured >= 3, 30000);
    await page.mouse.click(960, 540); // the bar, shown for a while
    await waitFor("the bar", () => page.$eval("#show-numbers", (b) => b.getBoundingClientRect().width > 0), 2000);
    await page.click("#show-numbers");
    await page.click("#large-numbers");
    await framesGrow(page, "with the numbers");
    const seen = await page.evaluate(() => {
      const panel = document.getElementById("numbers");
      const cell = panel.querySelector("tbody td:nth-child(2)");
      return {
        inside: document.fullscreenElement.contains(panel) && panel.getBoundingClientRect().width > 0,
        size: parseFloat(getComputedStyle(cell).fontSize),
        bottom: panel.getBoundingClientRect().bottom,
        left: panel.getBoundingClientRect().left,
      };
    });
    check(seen.inside, "the panel shown inside the fullscreen element");
    const picture = (await placement(page)).canvas;
    check(picture.right <= seen.left, `the picture (to ${picture.right}) under the panel (from ${seen.left})`);
    check(seen.size >= 0.04 * 1080, `the numbers at ${seen.size} px`);
    check(seen.bottom <= 1080, `the panel ends at ${seen.bottom}`);
    checkEqual((await state(page)).fullscreen, true, "still fullscreen");
    await shoot(page, "1080p-fullscreen-large-numbers");
  })]);

try {
  await runCases(cases);
} finally {
  server.close();
}
