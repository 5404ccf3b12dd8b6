// Looks at the program's windows from inside Wine, as another Windows process
// would, and prints what it finds as key=value lines for the end-to-end
// scripts. The X server shows only client areas and names windows after the
// executable, so the window class, styles and outer rectangle can only be
// read on this side.
//   probe window            the visible window of class "OpenGL"
//   probe box CAPTION       a message box with that caption: its texts
//   probe move              starts a keyboard move of the "OpenGL" window, as
//                           its system menu's Move does (the system's modal
//                           loop then runs inside the program until Return)
// Each waits up to 30 seconds for its window; exit code 1 if none appeared.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const int WaitSteps = 300; // of 100 ms

// The text of a control or window, line breaks written as \n.
std::string textOf(HWND window) {
    char buffer[512] = {};
    GetWindowTextA(window, buffer, sizeof buffer);
    std::string text;
    for (const char* c = buffer; *c; ++c) {
        if (*c == '\n') {
            text += "\\n";
        } else if (*c != '\r') {
            text += *c;
        }
    }
    return text;
}

HWND waitForWindow(const char* className, const char* caption) {
    for (int step = 0; step < WaitSteps; ++step) {
        HWND window = FindWindowA(className, caption);
        if (window && IsWindowVisible(window)) {
            return window;
        }
        Sleep(100);
    }
    return NULL;
}

int describeWindow() {
    HWND window = waitForWindow("OpenGL", NULL);
    if (!window) {
        std::printf("found=0\n");
        return 1;
    }
    char className[256] = {};
    GetClassNameA(window, className, sizeof className);
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    const LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    RECT outer;
    GetWindowRect(window, &outer);
    RECT client;
    GetClientRect(window, &client);
    DEVMODEA mode;
    std::memset(&mode, 0, sizeof mode);
    mode.dmSize = sizeof mode;
    EnumDisplaySettingsA(NULL, ENUM_CURRENT_SETTINGS, &mode);

    std::printf("found=1\n");
    std::printf("class=%s\n", className);
    std::printf("title=%s\n", textOf(window).c_str());
    std::printf("popup=%d\n", (style & WS_POPUP) ? 1 : 0);
    std::printf("framed=%d\n", (style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW ? 1 : 0);
    std::printf("topmost=%d\n", (exStyle & WS_EX_TOPMOST) ? 1 : 0);
    std::printf("appwindow=%d\n", (exStyle & WS_EX_APPWINDOW) ? 1 : 0);
    std::printf("outer=%ld,%ld,%ldx%ld\n", outer.left, outer.top, outer.right - outer.left,
                outer.bottom - outer.top);
    std::printf("client=%ldx%ld\n", client.right - client.left, client.bottom - client.top);
    std::printf("screen=%lux%lux%lu\n", mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel);
    return 0;
}

BOOL CALLBACK printChild(HWND child, LPARAM) {
    char className[64] = {};
    GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "Static") == 0) {
        const std::string text = textOf(child);
        if (!text.empty()) {
            std::printf("text=%s\n", text.c_str());
        }
    } else if (lstrcmpiA(className, "Button") == 0) {
        std::printf("button=%s\n", textOf(child).c_str());
    }
    return TRUE;
}

int describeBox(const char* caption) {
    // "#32770" is the system's dialog class, which message boxes use.
    HWND box = waitForWindow("#32770", caption);
    if (!box) {
        std::printf("found=0\n");
        return 1;
    }
    std::printf("found=1\n");
    std::printf("caption=%s\n", textOf(box).c_str());
    std::printf("owner=%d\n", GetWindow(box, GW_OWNER) ? 1 : 0);
    EnumChildWindows(box, printChild, 0);
    return 0;
}

int startMove() {
    HWND window = waitForWindow("OpenGL", NULL);
    if (!window) {
        std::printf("found=0\n");
        return 1;
    }
    std::printf("found=1\n");
    std::printf("posted=%d\n", PostMessageA(window, WM_SYSCOMMAND, SC_MOVE, 0) ? 1 : 0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    int result = 2;
    if (command == "window") {
        result = describeWindow();
    } else if (command == "box" && argc > 2) {
        result = describeBox(argv[2]);
    } else if (command == "move") {
        result = startMove();
    } else {
        std::fprintf(stderr, "usage: probe window | box CAPTION | move\n");
    }
    std::fflush(stdout);
    return result;
}
