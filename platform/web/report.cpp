// Why a call of the layer failed, in one line on the console (stderr goes to
// console.error): the caller sees only a null handle or a zero.
#include "state.h"

#include <cstdio>
#include <cstdlib>

namespace pegdrop::web {

void reportFailure(const char* what, const char* reason) {
    std::fprintf(stderr, "pegdrop: %s: %s\n", what, reason && *reason ? reason : "no reason given");
}

void checkYieldAllowed(const char* where) {
    if (webState().dispatchDepth > 0) {
        reportFailure(where, "would wait for the page inside the window procedure");
        std::abort();
    }
}

} // namespace pegdrop::web
