// Where placeAtDrop takes its two draws from. The program keeps the C
// library's rand(); a tool that wants the same board on every build points
// this at a generator of its own before it places any ball.
#pragma once

using DrawSource = int (*)();

// std::rand(), the default.
int libraryDraw();

extern DrawSource placementDraw;
