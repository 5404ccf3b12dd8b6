// The page run as scripts/run.sh web runs it without a display: headless
// Chromium, the start-up question answered No, SECONDS of running, a
// screenshot of the canvas, then Escape and the program's exit code.
//   node run-headless.mjs WEB-DIR SECONDS SCREENSHOT
import path from "node:path";
import { answerBox, launch, newPage, serve, sleep, state, waitFor } from "./lib.mjs";

const [webDir, seconds, screenshot] = process.argv.slice(2);
const server = await serve(path.resolve(webDir));
const { browser, close } = await launch(["--hide-scrollbars"]);
try {
  const page = await newPage(browser);
  await page.goto(`${server.url}/pegdrop.html`);
  await answerBox(page, "No");
  console.log("Answered the start-up question: No");
  console.log(`Running for ${seconds} s...`);
  await sleep(Number(seconds) * 1000);
  const canvas = await page.$("#pegdrop");
  await canvas.screenshot({ path: screenshot });
  console.log(`Screenshot: ${screenshot}`);
  console.log(`Frames drawn: ${(await state(page)).frames}`);
  await page.keyboard.press("Escape");
  const end = await waitFor("the end", async () => {
    const s = await state(page);
    return s.exitCode !== null ? s : null;
  });
  console.log(`Escape pressed; the page says: ${end.endText}`);
  console.log(`EXIT ${end.exitCode}`);
  const failures = page.consoleLines.filter((l) => l.startsWith("pegdrop: "));
  for (const line of failures) console.log(line);
} finally {
  await close();
  server.close();
}
