// The X server's view of the SDL backend's windows, for the shell's and the
// layer's tests on SDL: geometry, close requests, iconify and restore.
#include "sdlsupport.h"

#include "closewindow.h"

#include <SDL_syswm.h>

#include <X11/Xlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Returning 0 covers three cases: no SDL window behind the handle, a failed query, and a video
// driver other than X11. In each of them `*display` is left as it was, so callers must test the
// result before they use the display.
unsigned long xWindowOf(HWND window, Display** display) {
    SDL_SysWMinfo info;
    // SDL reads this version to learn which layout of the struct the caller was built with, so it
    // has to be filled in before the query.
    SDL_VERSION(&info.version);
    SDL_Window* sdlWindow = testSdlWindow(window);
    if (!sdlWindow || !SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) {
        return 0;
    }
    *display = info.info.x11.display;
    return info.info.x11.window;
}

// Takes the first occurrence of the label. atoi skips the spaces after it and stops at the first
// non-digit, so "Width: 800" gives 800; a missing label gives -1.
int fieldAfter(const std::string& text, const char* label) {
    const size_t at = text.find(label);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + std::strlen(label));
}

} // namespace

ServerGeometry serverGeometry(HWND window) {
    Display* display = nullptr;
    const unsigned long xWindow = xWindowOf(window, &display);
    if (!xWindow) {
        return ServerGeometry{-1, -1, -1, -1, false};
    }
    XSync(display, False); // everything SDL asked for has reached the server
    const std::string command = "xwininfo -id " + std::to_string(xWindow);
    std::string output;
    // If the pipe can't be opened, the output stays empty, and the result is then -1 in each
    // number and unmapped, as for a window that doesn't exist.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) {
            output += buffer;
        }
        pclose(pipe);
    }
    return ServerGeometry{fieldAfter(output, "Absolute upper-left X:"),
                          fieldAfter(output, "Absolute upper-left Y:"),
                          fieldAfter(output, "Width:"), fieldAfter(output, "Height:"),
                          output.find("Map State: IsViewable") != std::string::npos};
}

unsigned long xWindowOf(HWND window) {
    Display* display = nullptr;
    return xWindowOf(window, &display);
}

bool mapFromOutside(unsigned long xWindow, bool mapped) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    if (mapped) {
        XMapWindow(display, xWindow);
    } else {
        XUnmapWindow(display, xWindow);
    }
    // Waits until the server has processed the request. True therefore doesn't mean that the layer
    // has already handled the resulting event.
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

void syncWithServer(HWND window) {
    Display* display = nullptr;
    if (xWindowOf(window, &display)) {
        // False keeps the received events queued; True would discard them.
        XSync(display, False); // the reply comes after every event sent before it
    }
}

bool waitUntilTheLoopWaits(int patienceMs) {
    // On Linux the first thread's id equals the process id, so this path names that thread
    // whichever thread asks.
    const std::string path = "/proc/self/task/" + std::to_string(getpid()) + "/syscall";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // "NUMBER ARG1 ARG2 ARG3 ...": poll's third argument is its timeout
        // (-1: none), ppoll's a pointer to one (0: none).
        std::ifstream file(path);
        // Stays -1 unless the thread is blocked in a system call: for a running thread the file
        // holds the word "running", the read fails and the loop tries again.
        long number = -1;
        std::string fds, count, timeout;
        if (file >> number >> fds >> count >> timeout && count == "0x2" &&
            ((number == SYS_poll && (timeout == "0xffffffff" || timeout == "0xffffffffffffffff")) ||
             (number == SYS_ppoll && timeout == "0x0"))) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A failed ASSERT here leaves only this helper; the test that called it carries on.
void sendCloseRequest(HWND window) {
    Display* sdlDisplay = nullptr;
    const unsigned long xWindow = xWindowOf(window, &sdlDisplay);
    ASSERT_NE(xWindow, 0u);
    ASSERT_TRUE(sendDeleteWindow(xWindow));
}
