// The mouse cursor: Windows' display counter (shown while it is 0 or more)
// and the standard arrow.
#include "layer.h"

namespace {

// Off the step of the layer's own handles, so it never equals one of them.
const uintptr_t ArrowCursor = 0x10003;

} // namespace

int ShowCursor(BOOL show) {
    LayerState& state = layer();
    int count;
    {
        std::lock_guard<std::recursive_mutex> guard(state.lock);
        state.cursorCount += show ? 1 : -1;
        count = state.cursorCount;
    }
    if (state.sdlUp) { // otherwise applied when SDL starts
        SDL_ShowCursor(count >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
    journalCall("ShowCursor", 0, {show}, count);
    return count;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
    // Only the system's arrow, which SDL shows anyway.
    const HCURSOR cursor =
        instance == NULL && cursorName == IDC_ARROW ? handleFrom<HCURSOR>(ArrowCursor) : NULL;
    journalCall("LoadCursorA", handleValue(instance),
                {static_cast<int64_t>(reinterpret_cast<uintptr_t>(cursorName))},
                handleValue(cursor));
    return cursor;
}
