// The mouse cursor: Windows' display counter (shown while it is 0 or more)
// and the standard arrow.
#include "layer.h"

using namespace pegdrop::platform;

namespace {

// Off the step of the layer's own handles, so it never equals one of them.
const uintptr_t ArrowCursor = 0x10003;

} // namespace

int ShowCursor(BOOL show) {
    LayerState& state = layer();
    state.cursorCount += show ? 1 : -1;
    if (state.sdlUp) { // otherwise applied when SDL starts
        SDL_ShowCursor(state.cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
    journalCall("ShowCursor", 0, state.cursorCount,
                [&](TestCall& call) { call.cursorShown = show; });
    return state.cursorCount;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
    // Only the system's arrow, which SDL shows anyway.
    const HCURSOR cursor =
        instance == NULL && cursorName == IDC_ARROW ? handleFrom<HCURSOR>(ArrowCursor) : NULL;
    journalCall("LoadCursorA", handleValue(instance), handleValue(cursor));
    return cursor;
}
