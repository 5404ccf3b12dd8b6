#include "watchwindows.h"

#include <X11/Xlib.h>

#include <cstdio>

int watchWindows() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "pegdrop-e2e-probe: no display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    std::printf("watching\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify) {
            std::printf("created 0x%lx\n", event.xcreatewindow.window);
        } else if (event.type == DestroyNotify) {
            std::printf("destroyed 0x%lx\n", event.xdestroywindow.window);
        } else {
            continue;
        }
        std::fflush(stdout);
    }
}
