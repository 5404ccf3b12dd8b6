// Why a call of the layer failed, in one line on stderr: the caller sees only
// a null handle or a zero, and the user only the program's own error box.
#include "layer.h"

#include <cstdio>

namespace pegdrop::platform {

void reportFailure(const char* what, const char* reason) {
    std::fprintf(stderr, "pegdrop: %s: %s\n", what, reason && *reason ? reason : "no reason given");
}

void reportSdlFailure(const char* what) {
    reportFailure(what, SDL_GetError());
}

bool injectedFailure(const char* name, const char* what) {
    if (!forcedFailure(name)) {
        return false;
    }
    reportFailure(what, "failure injected by the test controls");
    return true;
}

} // namespace pegdrop::platform
