// Where placeAtDrop takes its two draws from. The program keeps the C
// library's rand(); a tool that wants the same board on every build points
// this at a generator of its own before it places any ball.
#pragma once

using DrawSource = int (*)();

// std::rand(), the default.
int libraryDraw();

// Each thread's own, as the board's tables are (and, as they are, defined here).
inline thread_local DrawSource placementDraw = libraryDraw;
