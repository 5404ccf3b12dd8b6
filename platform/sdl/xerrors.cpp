// The error trap: Xlib calls one process-wide handler for every connection.
// The handler may not talk to the server, so it keeps the error's codes; the
// names are looked up once the trap is asked why.
#include "xerrors.h"

#include <SDL_syswm.h>

#include <cstdio>

namespace pegdrop::platform {
namespace {

XErrorTrap* innermost = nullptr; // the trap whose call is running

// "X_GLXCreateContext" for GLX's request 3, "X_CreateWindow" for core request 1.
std::string requestName(const XErrorTrap::Caught& error) {
    char key[64];
    if (error.requestCode < 128) {
        std::snprintf(key, sizeof key, "%u", error.requestCode);
    } else {
        key[0] = '\0';
        int count = 0;
        char** names = XListExtensions(error.display, &count);
        for (int i = 0; names && i < count && key[0] == '\0'; ++i) {
            int major = 0;
            int event = 0;
            int firstError = 0;
            if (XQueryExtension(error.display, names[i], &major, &event, &firstError) &&
                major == error.requestCode) {
                std::snprintf(key, sizeof key, "%s.%u", names[i], error.minorCode);
            }
        }
        if (names) {
            XFreeExtensionList(names);
        }
        if (key[0] == '\0') {
            std::snprintf(key, sizeof key, "%u.%u", error.requestCode, error.minorCode);
        }
    }
    char name[128];
    XGetErrorDatabaseText(error.display, "XRequest", key, key, name, sizeof name);
    return name;
}

} // namespace

Display* xDisplayOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    return info.info.x11.display;
}

int keepXError(Display* display, XErrorEvent* error) {
    if (innermost && !innermost->first.caught) {
        innermost->first = XErrorTrap::Caught{true, display, error->error_code, error->request_code,
                                              error->minor_code};
    }
    return 0;
}

XErrorTrap::XErrorTrap() : previous(XSetErrorHandler(keepXError)), outer(innermost) {
    innermost = this;
}

XErrorTrap::~XErrorTrap() {
    XSetErrorHandler(previous);
    innermost = outer;
}

bool XErrorTrap::settle(Display* display) {
    if (display) {
        XSync(display, False);
    }
    return !first.caught;
}

bool XErrorTrap::caught() const {
    return first.caught;
}

std::string XErrorTrap::reason() const {
    if (!first.caught) {
        return "";
    }
    char text[256];
    XGetErrorText(first.display, first.errorCode, text, sizeof text);
    return "the X server refused " + requestName(first) + ": " + text;
}

} // namespace pegdrop::platform
