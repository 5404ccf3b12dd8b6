// X protocol errors met while the layer waits for a call that talks to the X
// server (GLX above all): caught and kept, instead of Xlib's default handler,
// which prints the raw error and ends the process. Only around those calls:
// the previous handler is back once the trap goes.
#pragma once

#include <SDL.h>

#include <X11/Xlib.h>

#include <string>

namespace pegdrop::platform {

// The X connection of an SDL window; null when it is not on X.
Display* xDisplayOf(SDL_Window* window);

class XErrorTrap {
  public:
    XErrorTrap();
    ~XErrorTrap(); // restores the previous handler
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Waits for the server's answers to everything sent on `display` so far,
    // so that their errors are caught here; false once an error has been caught.
    bool settle(Display* display);
    bool caught() const;
    // "the X server refused <request>: <error>" for the first error caught.
    std::string reason() const;

    // What the handler keeps of the first error; the handler may not ask the server more.
    struct Caught {
        bool caught;
        Display* display;
        unsigned char errorCode, requestCode, minorCode;
    };

  private:
    XErrorHandler previous;
    XErrorTrap* outer; // a trap set while this one was up
    Caught first{};
    friend int keepXError(Display*, XErrorEvent*);
};

} // namespace pegdrop::platform
