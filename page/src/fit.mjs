// The drawing area's size: as large as fits in the room given, up to
// `widest` (the size asked for unless said), at the asked size's aspect, in
// whole CSS pixels both ways (a multiple of 4 wide at 4:3). No DOM here.
export function fitted(asked, width, height, widest = asked[0]) {
  let w = Math.min(widest, width, (height * asked[0]) / asked[1]);
  w = Math.max(4, Math.floor(w / 4) * 4);
  return [w, Math.round((w * asked[1]) / asked[0])];
}
