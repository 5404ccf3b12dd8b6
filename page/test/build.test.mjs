// The page's build step: the bundler's forms, its refusals, and the whole
// page built from the real sources.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import vm from "node:vm";
import { bundle, parseModule } from "../build/bundle.mjs";
import { buildPage } from "../build/page.mjs";
import { iconUrl, protocolModule } from "../build/protocol.mjs";

const root = path.resolve(import.meta.dirname, "../..");

// Files in a fresh folder: { name: text }; the folder's path.
function folder(files) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "pegdrop-bundle-"));
  for (const [name, text] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
    fs.writeFileSync(path.join(dir, name), text);
  }
  return dir;
}

test("modules are bundled in import order, each once, names renamed as asked", (t) => {
  const dir = folder({
    "main.mjs": 'import { twice, Base as B } from "./a.mjs";\nimport * as b from "./b.mjs";\n' +
      'import words from "./words.txt?raw";\nglobalThis.result = [twice(B), b.three(), words];\n',
    "a.mjs": 'import { one } from "./c.mjs";\nexport const Base = one + 1;\nexport function twice(x) { return 2 * x; }\n',
    "b.mjs": 'import { one } from "./c.mjs";\nfunction inner() { return one + 2; }\nexport { inner as three };\n',
    "c.mjs": "globalThis.loads = (globalThis.loads || 0) + 1;\nexport const one = 1;\n",
    "words.txt": 'a "quoted"\nline',
  });
  t.after(() => fs.rmSync(dir, { recursive: true }));
  const context = {};
  vm.runInNewContext(bundle(path.join(dir, "main.mjs")), context);
  assert.equal(JSON.stringify(context.result), JSON.stringify([4, 3, 'a "quoted"\nline']));
  assert.equal(context.loads, 1);
});

test("what the bundler does not take fails the build", (t) => {
  const cases = [
    [{ "main.mjs": 'import { missing } from "./a.mjs";\n', "a.mjs": "export const here = 1;\n" }, /does not export/],
    [{ "main.mjs": 'import "./a.mjs";\n', "a.mjs": "" }, /not a form/],
    [{ "main.mjs": "export default 1;\n" }, /not a form/],
    [{ "main.mjs": 'import x from "./a.mjs";\n', "a.mjs": "" }, /only for "\?raw"/],
    [{ "main.mjs": 'import { a } from "./a.mjs";\n', "a.mjs": 'import { b } from "./main.mjs";\nexport const a = 1;\n' }, /cycle/],
  ];
  for (const [files, error] of cases) {
    const dir = folder(files);
    t.after(() => fs.rmSync(dir, { recursive: true }));
    assert.throws(() => bundle(path.join(dir, "main.mjs")), error, JSON.stringify(files));
  }
});

test("a module's exports, in each form", () => {
  const m = parseModule("export async function go() {}\nexport class Box {}\nexport let n = 1;\nconst x = 2;\nexport { x as y };\n");
  assert.deepEqual(m.exports, [["go", "go"], ["Box", "Box"], ["n", "n"], ["x", "y"]]);
  assert.doesNotMatch(m.body, /export/);
});

test("the protocol's numbers come from the backend's header, and a header without them fails", () => {
  const header = fs.readFileSync(path.join(root, "platform/web/pageprotocol.h"), "utf8");
  const context = {};
  vm.runInNewContext(protocolModule(header).replace(/^export /gm, "") + "globalThis.p = { PageEvent, BoxAnswer };", context);
  assert.equal(context.p.BoxAnswer.Yes, 6);
  assert.equal(context.p.PageEvent.KeyDown, 1);
  assert.ok(Object.isFrozen(context.p.PageEvent));
  assert.throws(() => protocolModule("enum class PageEvent : int {\n    None = 0,\n};\n"), /no BoxAnswer/);
});

test("the icon is a data URL with nothing a URL would cut", () => {
  const url = iconUrl('<svg a="1">\n  <path d="M0 0"/> 50% #f00</svg>');
  assert.equal(url, "data:image/svg+xml,%3Csvg a='1'%3E %3Cpath d='M0 0'/%3E 50%25 %23f00%3C/svg%3E");
});

test("the page built from the sources: one script, one style, no part left out, nothing to fetch", () => {
  const html = buildPage({
    header: fs.readFileSync(path.join(root, "platform/web/pageprotocol.h"), "utf8"),
    svg: fs.readFileSync(path.join(root, "packaging/icons/pegdrop.svg"), "utf8"),
  });
  assert.doesNotMatch(html, /@[A-Z]+@/);
  assert.equal(html.match(/\{\{\{ SCRIPT \}\}\}/g).length, 1, "emscripten's one place for the program");
  assert.equal(html.match(/<script>/g).length, 1);
  assert.doesNotMatch(html, /<script[^>]+src=|<link[^>]+rel="stylesheet"|@import|url\((?!data:|%23)/);
  // The script parses as a classic script (no import or export left).
  const script = html.slice(html.indexOf("<script>") + 8, html.indexOf("</script>"));
  assert.doesNotThrow(() => new vm.Script(script));
});
