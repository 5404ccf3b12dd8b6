// One fixed picture of the board, the same in the native build and in the
// page: the pegs, `balls` balls in flight at the scenario's fixed places, and
// fixed counts under the bars. With frames of 0 ms nothing moves or is
// released, so every frame after the first shows the same picture.
#pragma once

void setFixedScene(int balls);
