// The page's modules as one classic script: each module becomes a function
// whose result is its exports, called once, in the order of the imports, so
// that the page stays one file with nothing to fetch. The syntax it takes is
// the page's own (written at the start of a line):
//   import { a, b as c } from "./x.mjs";    import * as x from "./x.mjs";
//   import text from "./file?raw";          (the file's text as a string)
//   export function f / export async function f / export const|let|class X
//   export { a, b as c };
// Anything else that mentions import or export at the start of a line fails
// the build rather than ship a module the browser would parse differently.
import fs from "node:fs";
import path from "node:path";

const ImportNamed = /^import\s*\{([^}]*)\}\s*from\s*"([^"]+)";?\s*$/;
const ImportAll = /^import\s*\*\s*as\s+([\w$]+)\s+from\s*"([^"]+)";?\s*$/;
const ImportDefault = /^import\s+([\w$]+)\s+from\s*"([^"]+)";?\s*$/;
const ExportDeclaration = /^export\s+((?:async\s+)?function\*?|const|let|class)\s+([\w$]+)/;
const ExportList = /^export\s*\{([^}]*)\};?\s*$/;

// "a, b as c" as [[a, a], [b, c]]: [name there, name here].
function nameList(text, where) {
  return text.split(",").map((s) => s.trim()).filter(Boolean).map((item) => {
    const m = item.match(/^([\w$]+)(?:\s+as\s+([\w$]+))?$/);
    if (!m) throw new Error(`${where}: cannot read "${item}"`);
    return [m[1], m[2] || m[1]];
  });
}

// One module's text as its imports, its exports and its body without either.
export function parseModule(text, where = "module") {
  const imports = [];
  const exports = [];
  const body = [];
  for (const line of text.split("\n")) {
    let m;
    if ((m = line.match(ImportNamed))) {
      imports.push({ from: m[2], names: nameList(m[1], where) });
      body.push("");
    } else if ((m = line.match(ImportAll))) {
      imports.push({ from: m[2], all: m[1] });
      body.push("");
    } else if ((m = line.match(ImportDefault))) {
      if (!m[2].endsWith("?raw")) throw new Error(`${where}: a default import is only for "?raw" text: ${line}`);
      imports.push({ from: m[2], text: m[1] });
      body.push("");
    } else if ((m = line.match(ExportDeclaration))) {
      exports.push([m[2], m[2]]);
      body.push(line.replace(/^export\s+/, ""));
    } else if ((m = line.match(ExportList))) {
      exports.push(...nameList(m[1], where));
      body.push("");
    } else if (/^\s*(import|export)\b/.test(line)) {
      throw new Error(`${where}: not a form the page's bundler takes: ${line.trim()}`);
    } else {
      body.push(line);
    }
  }
  return { imports, exports, body: body.join("\n") };
}

// bundle(entry, { generated }): the script of the entry module and all it
// imports. `generated` maps a file path (as resolved) to text the build made,
// for files that are not in the source tree. The entry's own exports are
// dropped: the page's script speaks to the rest through globals.
export function bundle(entry, { generated = {} } = {}) {
  const read = (file) => (file in generated ? generated[file] : fs.readFileSync(file, "utf8"));
  const order = [];
  const ids = new Map();
  const visiting = new Set();
  const visit = (file) => {
    if (ids.has(file)) return ids.get(file);
    if (visiting.has(file)) throw new Error(`${file}: imported in a cycle`);
    visiting.add(file);
    const module = parseModule(read(file), path.relative(process.cwd(), file));
    for (const i of module.imports) {
      const target = path.resolve(path.dirname(file), i.from.replace(/\?raw$/, ""));
      i.file = target;
      if (i.text !== undefined) {
        i.value = JSON.stringify(read(target));
      } else {
        i.id = visit(target);
      }
    }
    visiting.delete(file);
    const id = `$module${order.length}`;
    order.push({ file, id, module });
    ids.set(file, id);
    return id;
  };
  visit(path.resolve(entry));
  // A name no module exports would be undefined at run time: a build failure here.
  const byFile = new Map(order.map((m) => [m.file, m.module]));
  for (const { file, module } of order) {
    for (const i of module.imports) {
      for (const [there] of i.names || []) {
        if (!byFile.get(i.file).exports.some(([, name]) => name === there)) {
          throw new Error(`${path.basename(file)} imports ${there}, which ${path.basename(i.file)} does not export`);
        }
      }
    }
  }
  const parts = order.map(({ file, id, module }) => {
    const head = module.imports.map((i) => {
      if (i.value !== undefined) return `const ${i.text} = ${i.value};`;
      if (i.all) return `const ${i.all} = ${i.id};`;
      return `const { ${i.names.map(([there, here]) => (there === here ? there : `${there}: ${here}`)).join(", ")} } = ${i.id};`;
    });
    const names = module.exports.map(([here, there]) => (here === there ? here : `${there}: ${here}`));
    return `// ${path.basename(file)}\nconst ${id} = (function () {\n${head.join("\n")}${module.body}\n` +
      `return Object.freeze({ ${names.join(", ")} });\n})();`;
  });
  return `(function () {\n"use strict";\n${parts.join("\n")}\n})();\n`;
}
