// Screenshots of the shipped page for the docs: the start-up box; a
// projector's 1920 x 1080 window with the numbers, and fullscreen with the
// large numbers; a 360 x 800 phone with the numbers; the end page on a phone
// held sideways (800 x 360); a laptop's 1280 x 900 window with 30 quick
// boards of 100 done.
//   node screenshots.mjs WEB-DIR OUT-DIR [SECONDS]   (SECONDS of balls first, default 12)
import path from "node:path";
import { answerBox, boxShown, launch, newPage, serve, sleep, state, waitFor } from "./lib.mjs";

const [webDir, outDir, seconds = "12"] = process.argv.slice(2);
const running = Number(seconds) * 1000;
const server = await serve(path.resolve(webDir));
const shoot = async (setUp, name, viewport) => {
  const { browser, close } = await launch([], viewport);
  try {
    const page = await newPage(browser);
    await page.setViewport({ deviceScaleFactor: 1, ...viewport });
    await page.goto(`${server.url}/pegdrop.html`);
    await setUp(page);
    await page.screenshot({ path: path.join(outDir, name) });
    console.log(path.join(outDir, name));
  } finally {
    await close();
  }
};
const numbersOpen = (page) => page.waitForFunction(() => !document.getElementById("numbers").hidden);
await shoot(async (page) => { await waitFor("box", () => boxShown(page)); }, "web-box.png", { width: 900, height: 660 });
await shoot(async (page) => {
  await answerBox(page, "No");
  await page.click("#show-numbers");
  await numbersOpen(page);
  await sleep(running);
}, "web-page.png", { width: 1920, height: 1080 });
await shoot(async (page) => {
  await answerBox(page, "Yes");
  await waitFor("fullscreen", async () => (await state(page)).fullscreen);
  await page.mouse.click(960, 540);
  await page.waitForFunction(() => document.getElementById("show-numbers").getBoundingClientRect().width > 0);
  await page.click("#show-numbers");
  await page.click("#large-numbers");
  await sleep(running);
}, "web-fullscreen.png", { width: 1920, height: 1080 });
await shoot(async (page) => {
  await answerBox(page, "No");
  await page.tap("#show-numbers");
  await numbersOpen(page);
  await sleep(running);
}, "web-phone.png", { width: 360, height: 800, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
await shoot(async (page) => {
  await answerBox(page, "No");
  await sleep(running);
  await page.keyboard.press("Escape");
  await waitFor("end", async () => (await state(page)).exitCode !== null);
}, "web-ended.png", { width: 800, height: 360, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
await shoot(async (page) => {
  await answerBox(page, "No");
  await page.click("#show-numbers");
  await numbersOpen(page);
  await sleep(running);
  await page.click("#quick-run");
  // Done, and beside this board's shares for the quick boards' generator.
  await waitFor("quick boards", () => page.evaluate(() => {
    const { quick } = pegdropPage.thisBoard();
    return quick && quick.done && quick.board && document.querySelector("#quick-result .funnel");
  }), 60000);
  await page.evaluate(() => document.getElementById("quick").scrollIntoView());
}, "web-quick.png", { width: 1280, height: 900 });
server.close();
