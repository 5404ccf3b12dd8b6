// The page protocol's numbers, read from the backend's header
// (platform/web/pageprotocol.h): each "enum class Name" with its
// "    Member = number," lines becomes a frozen object of the same name, in a
// module the page's script imports. No number of the protocol is written in
// the page's sources.
export function protocolModule(header, where = "pageprotocol.h") {
  const enums = [];
  let current = null;
  for (const line of header.split("\n")) {
    let m;
    if ((m = line.match(/^enum class ([A-Za-z]+)/))) {
      current = { name: m[1], members: [] };
    } else if (current && (m = line.match(/^ {4}([A-Za-z]+) = ([0-9]+),/))) {
      current.members.push(`${m[1]}: ${m[2]}`);
    } else if (current && /^};/.test(line)) {
      enums.push(current);
      current = null;
    }
  }
  for (const wanted of ["PageEvent", "BoxAnswer"]) {
    if (!enums.some((e) => e.name === wanted)) throw new Error(`${where}: no ${wanted} enum found`);
  }
  return enums.map((e) => `export const ${e.name} = Object.freeze({ ${e.members.join(", ")} });`).join("\n") + "\n";
}

// The program's icon as an SVG data URL for the tab (packaging/icons/pegdrop.svg).
export function iconUrl(svg) {
  let text = svg.replace(/[\r\n]+ */g, " ");
  for (const [from, to] of [["%", "%25"], ["#", "%23"], ["<", "%3C"], [">", "%3E"], ['"', "'"]]) {
    text = text.split(from).join(to);
  }
  return `data:image/svg+xml,${text}`;
}
