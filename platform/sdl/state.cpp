// The SDL backend's state, its lookups and the life of its SDL session:
// started by the first call that needs it, stopped as soon as no window,
// context or switched mode is left, and closed at exit whatever the program
// left open.
#include "state.h"

#include "failures.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace pegdrop::platform {
namespace {

// SDL_Quit unloads the GL library and the X extension libraries it loaded, and
// with them the Mesa driver. Keeping every loaded library mapped makes the next
// SDL start cheap (no second load of the driver) and leaves leak reports of
// those libraries a module name to be matched by.
int keepLoaded(dl_phdr_info* info, size_t, void*) {
    if (info->dlpi_name && info->dlpi_name[0] != '\0') {
        if (void* library = dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) {
            dlclose(library); // only the reference just taken; NODELETE stays
        }
    }
    return 0;
}

// Xlib calls this once the connection to the X server is gone: the server
// ended, or another client killed this one. Nothing may talk to that server
// again (SDL's teardown would wait for its answers for ever), so the process
// ends here, without running exit handlers or static destructors.
int onDisplayLost(Display*) {
    static const char line[] = "pegdrop: the display connection was lost\n";
    const ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
    (void)written;
    _exit(DisplayLostExitCode);
}

bool showsWindows(const char* driver) {
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// Why SDL found no display to show windows on: the connection to the X server
// that DISPLAY names cannot be made (too many open files, no such server...),
// or there is no display at all.
std::string noDisplayReason() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        return "no display to show windows on";
    }
    errno = 0;
    if (Display* display = XOpenDisplay(nullptr)) {
        XCloseDisplay(display); // there after all: SDL could not use it
        return "no display to show windows on";
    }
    const int error = errno;
    std::string reason = std::string("cannot connect to the X display \"") + name + "\"";
    if (error != 0) {
        reason += std::string(": ") + std::strerror(error);
    }
    return reason;
}

} // namespace

void exitOnDisplayLoss() {
    XSetIOErrorHandler(onDisplayLost);
}

SdlState& sdl() {
    static SdlState state;
    return state;
}

SdlSurface& surfaceOf(const WindowEntry& window) {
    return sdl().surfaces[slotOf(window)];
}

WindowEntry* findWindowBySdlId(Uint32 id) {
    for (WindowEntry& entry : core().windows) {
        if (entry.used && surfaceOf(entry).sdlId == id && surfaceOf(entry).sdlWindow) {
            return &entry;
        }
    }
    return nullptr;
}

void reportSdlFailure(const char* what) {
    reportFailure(what, SDL_GetError());
}

bool ensureSdl() {
    SdlState& state = sdl();
    if (state.sdlUp) {
        return true;
    }
    // The layer turns SIGINT, SIGTERM and SIGHUP into close requests itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A topmost popup stays where it is when it loses the keyboard, as on Windows.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Where X cannot be reached SDL goes on to Wayland, whose library writes a
    // complaint of its own to stderr when no compositor was ever meant: unless
    // the user names a driver, Wayland is tried only where a display is named.
    const bool driverNamed = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!driverNamed) {
        const bool waylandNamed = std::getenv("WAYLAND_DISPLAY") || std::getenv("WAYLAND_SOCKET");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, waylandNamed ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (!driverNamed) {
            SDL_SetError("%s", noDisplayReason().c_str()); // not SDL's "x11,KMSDRM not available"
        }
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing; a program
    // running there could never be seen or ended, so that counts as no display.
    if (!showsWindows(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        SDL_SetError("%s", noDisplayReason().c_str());
        return false;
    }
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
        exitOnDisplayLoss(); // Xlib's own handler would exit() into that teardown
    }
    state.sdlUp = true;
    // The X server's own key events, for the keys held across windows (keystate.cpp).
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_ShowCursor(core().cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return true;
}

void releaseSdlIfIdle() {
    SdlState& state = sdl();
    if (!state.sdlUp || windowCount() > 0 || contextCount() > 0 || state.displaySwitched) {
        return;
    }
    dl_iterate_phdr(keepLoaded, nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    state.sdlUp = false;
    core().activeWindow = NULL;
}

SdlState::~SdlState() {
    if (!sdlUp) {
        return;
    }
    SDL_GL_MakeCurrent(NULL, NULL);
    for (SDL_GLContext context : glContexts) {
        if (context) {
            SDL_GL_DeleteContext(context);
        }
    }
    for (const SdlSurface& surface : surfaces) {
        if (surface.sdlWindow) {
            SDL_DestroyWindow(surface.sdlWindow);
        }
    }
    dl_iterate_phdr(keepLoaded, nullptr);
    SDL_Quit(); // also gives the desktop its own display mode back
}

} // namespace pegdrop::platform
