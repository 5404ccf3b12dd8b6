// The layer's state and the life of its SDL session: started by the first call
// that needs it, stopped as soon as no window, context or switched mode is left,
// and closed at exit whatever the program left open.
#include "layer.h"

LayerState& layer() {
    static LayerState state;
    return state;
}

uintptr_t newHandleValue() {
    LayerState& state = layer();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    // Handles are never reused, so a stale one is refused instead of reaching a new object.
    state.nextHandle += 4;
    return state.nextHandle;
}

bool ensureSdl() {
    LayerState& state = layer();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    if (state.sdlUp) {
        return true;
    }
    // The process keeps its own signal handling: SIGINT and SIGTERM end it as usual.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A topmost popup stays where it is when it loses the keyboard, as on Windows.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    state.sdlUp = true;
    SDL_ShowCursor(state.cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return true;
}

void releaseSdlIfIdle() {
    LayerState& state = layer();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    if (!state.sdlUp || !state.windows.empty() || !state.contexts.empty() ||
        state.displaySwitched) {
        return;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    state.sdlUp = false;
    state.activeWindow = NULL;
}

LayerState::~LayerState() {
    if (!sdlUp) {
        return;
    }
    SDL_GL_MakeCurrent(NULL, NULL);
    for (auto& entry : contexts) {
        SDL_GL_DeleteContext(entry.second.sdlContext);
    }
    for (auto& entry : windows) {
        SDL_DestroyWindow(entry.second.sdlWindow);
    }
    SDL_Quit(); // also gives the desktop its own display mode back
}
