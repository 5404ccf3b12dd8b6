#include "drawsource.h"

#include <cstdlib>

int libraryDraw() {
    return std::rand();
}
