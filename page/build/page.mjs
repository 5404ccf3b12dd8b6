// The page's build step: the shell (shell.html), its style (style.css) and
// its script (src/main.mjs and what it imports, as one classic script) in the
// one file emscripten takes as its --shell-file, which then adds the program
// at {{{ SCRIPT }}}. Nothing in the result is fetched.
//   node page/build/page.mjs OUTPUT PROTOCOL-HEADER ICON-SVG
import fs from "node:fs";
import path from "node:path";
import { bundle } from "./bundle.mjs";
import { iconUrl, protocolModule } from "./protocol.mjs";

const room = path.resolve(import.meta.dirname, "..");

// The shell with its parts put in; `parts` gives the text of each @NAME@.
export function fillShell(shell, parts) {
  return shell.replace(/@([A-Z]+)@/g, (whole, name) => {
    if (!(name in parts)) throw new Error(`shell.html: nothing for ${whole}`);
    return parts[name];
  });
}

export function buildPage({ header, svg }) {
  const generated = { [path.join(room, "src/protocol.mjs")]: protocolModule(header) };
  // Inside <script>, a closing tag in a string would end the script early.
  const script = bundle(path.join(room, "src/main.mjs"), { generated }).replace(/<\/(script)/gi, "<\\/$1");
  return fillShell(fs.readFileSync(path.join(room, "shell.html"), "utf8"), {
    STYLE: fs.readFileSync(path.join(room, "style.css"), "utf8").trimEnd(),
    SCRIPT: script.trimEnd(),
    ICON: iconUrl(svg),
  });
}

if (process.argv[1] === import.meta.filename) {
  const [output, headerFile, iconFile] = process.argv.slice(2);
  if (!output || !headerFile || !iconFile) {
    console.error("usage: node page/build/page.mjs OUTPUT PROTOCOL-HEADER ICON-SVG");
    process.exit(2);
  }
  const text = buildPage({ header: fs.readFileSync(headerFile, "utf8"), svg: fs.readFileSync(iconFile, "utf8") });
  fs.mkdirSync(path.dirname(output), { recursive: true });
  fs.writeFileSync(output, text);
}
