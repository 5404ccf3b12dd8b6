// The backend contract's cases (tests/contract) on the browser backend: the
// contract page in a real headless Chromium, its lines gathered from the
// console. Ends with ctest's closing line.
//   node contract.test.mjs   (PEGDROP_WEB_DIR: the built pages, default build-web)
import path from "node:path";
import { launch, newPage, serve, waitFor } from "./lib.mjs";

const webDir = path.resolve(process.env.PEGDROP_WEB_DIR || path.join(import.meta.dirname, "../../build-web"));
const server = await serve(webDir);
const { browser, close } = await launch();
let lines = [];
let exitCode = null;
try {
  const page = await newPage(browser);
  await page.goto(`${server.url}/pegdrop-contract.html`);
  await waitFor("the contract page's end", () =>
    page.evaluate(() => pegdropPage.exitCode !== null));
  exitCode = await page.evaluate(() => pegdropPage.exitCode);
  lines = page.consoleLines;
} catch (error) {
  console.log(`FAIL: ${error.message}`);
} finally {
  await close();
  server.close();
}
const results = lines.filter((l) => /^contract: [A-Za-z]+: (passed|FAILED)$/.test(l));
for (const line of lines.filter((l) => l.startsWith("contract:") || l.startsWith("pegdrop:"))) {
  console.log(line);
}
const failed = results.filter((l) => l.endsWith("FAILED")).length;
const total = results.length;
const ok = total > 0 && exitCode === failed;
console.log(`\n${total ? Math.round((100 * (total - failed)) / total) : 0}% tests passed, ` +
  `${ok ? failed : Math.max(failed, 1)} tests failed out of ${total}`);
process.exit(ok && failed === 0 ? 0 : 1);
