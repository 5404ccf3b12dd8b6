// The imports of the workers' standalone wasm that are the page's own, for
// the linker to know them; the worker's script (board.js) gives them.
mergeInto(LibraryManager.library, {
  workerBoardDone: function () {},
});
