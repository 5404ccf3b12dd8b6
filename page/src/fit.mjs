// The drawing area's size: as large as fits in the room given, up to the
// size asked for, at the asked size's aspect, in whole CSS pixels both ways
// (a multiple of 4 wide at 4:3). No DOM here.
export function fitted(asked, width, height) {
  let w = Math.min(asked[0], width, (height * asked[0]) / asked[1]);
  w = Math.max(4, Math.floor(w / 4) * 4);
  return [w, Math.round((w * asked[1]) / asked[0])];
}
