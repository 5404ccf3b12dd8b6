// Screenshots of the page for the docs: the box, windowed with the numbers,
// fullscreen (letterboxed) and the end page with the result.
//   node screenshots.mjs WEB-DIR OUT-DIR
import path from "node:path";
import { answerBox, boxShown, launch, newPage, serve, sleep, state, waitFor } from "./lib.mjs";

const [webDir, outDir] = process.argv.slice(2);
const server = await serve(path.resolve(webDir));
const shoot = async (setUp, name, { width = 1024, height = 768 } = {}) => {
  const { browser, close } = await launch([], { width, height });
  try {
    const page = await newPage(browser);
    await page.goto(`${server.url}/pegdrop.html`);
    await setUp(page);
    await page.screenshot({ path: path.join(outDir, name) });
    console.log(path.join(outDir, name));
  } finally {
    await close();
  }
};
await shoot(async (page) => { await waitFor("box", () => boxShown(page)); }, "web-box.png", { width: 900, height: 660 });
await shoot(async (page) => {
  await answerBox(page, "No");
  await page.click("#show-numbers");
  await sleep(12000);
}, "web-page.png", { width: 1280, height: 720 });
await shoot(async (page) => { await answerBox(page, "Yes"); await sleep(12000); }, "web-fullscreen.png", { width: 1280, height: 720 });
await shoot(async (page) => {
  await answerBox(page, "No");
  await sleep(10000);
  await page.keyboard.press("Escape");
  await waitFor("end", async () => (await state(page)).exitCode !== null);
}, "web-ended.png", { width: 900, height: 660 });
server.close();
