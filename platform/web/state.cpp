// The browser backend's state, and the guard of its yields.
#include "state.h"

#include "failures.h"

#include <cstdlib>

using pegdrop::platform::core;
using pegdrop::platform::reportFailure;

namespace pegdrop::web {

WebState& webState() {
    static WebState state{};
    return state;
}

} // namespace pegdrop::web

void pegdrop::web::checkYieldAllowed(const char* where) {
    if (core().dispatchDepth > 0) {
        reportFailure(where, "would wait for the page inside the window procedure");
        std::abort();
    }
}
