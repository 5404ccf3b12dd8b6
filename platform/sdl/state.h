// The SDL backend's own state: each window's SDL window (at the window's
// slot in the shared table), the GL contexts, the switched mode and the life
// of the SDL session they stand on. The program runs on one thread, so
// nothing here is locked.
#pragma once

#include "records.h"

#include <windows.h>

#include <SDL.h>

namespace pegdrop::platform {

// What a window's visual offers; filled from the X server's answer.
struct VisualTraits {
    int red, green, blue, alpha, depth, stencil;
    bool doubleBuffer;
    bool rgba;
};

struct SdlSurface {
    SDL_Window* sdlWindow;
    Uint32 sdlId;
    int x, y; // where the X window is put when shown
    VisualTraits visual;
};

struct SdlState {
    SdlSurface surfaces[MaxWindows];
    SDL_GLContext glContexts[MaxContexts]; // at the slots of the core's contexts
    bool sdlUp = false;
    bool displaySwitched = false;
    SDL_DisplayMode switchedMode{};

    ~SdlState(); // closes whatever is still open at exit
};

SdlState& sdl();
SdlSurface& surfaceOf(const WindowEntry& window);
WindowEntry* findWindowBySdlId(Uint32 id);

// The exit code of a run whose display connection was lost.
constexpr int DisplayLostExitCode = 1;

// SDL is started by the first call that needs it and stopped once nothing is open.
bool ensureSdl();
void releaseSdlIfIdle();
// Xlib's handler for a lost connection: the process ends at once.
void exitOnDisplayLoss();
// The failure line with SDL_GetError() as the reason.
void reportSdlFailure(const char* what);

} // namespace pegdrop::platform
