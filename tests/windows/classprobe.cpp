// Reads the program's window class and show state from another Wine process
// and prints key=value lines for classcheck.sh. A class belongs to the process
// that registered it, so GetClassInfoExA can't reach it from here; the window
// handle can, through GetClassLongPtrA, for the fields the system keeps where
// other processes see them. A field it refuses is printed as "unreadable".
//   classprobe      the visible window of class "OpenGL", waited for up to 30 s
#include <windows.h>

#include <cstdio>

namespace {

HWND waitForWindow() {
    for (int step = 0; step < 300; ++step) {
        HWND window = FindWindowA("OpenGL", NULL);
        if (window && IsWindowVisible(window)) {
            return window;
        }
        Sleep(100);
    }
    return NULL;
}

void printClassField(HWND window, const char* key, int index) {
    SetLastError(0);
    const ULONG_PTR value = GetClassLongPtrA(window, index);
    if (value == 0 && GetLastError() != 0) {
        std::printf("%s=unreadable\n", key);
    } else {
        std::printf("%s=%#llx\n", key, static_cast<unsigned long long>(value));
    }
}

} // namespace

int main() {
    HWND window = waitForWindow();
    if (!window) {
        std::printf("found=0\n");
        std::fflush(stdout);
        return 1;
    }
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    std::printf("found=1\n");
    std::printf("handle=%#llx\n",
                static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
    std::printf("other_process=%d\n", processId != GetCurrentProcessId() ? 1 : 0);
    printClassField(window, "class_style", GCL_STYLE);
    printClassField(window, "class_extra", GCL_CBCLSEXTRA);
    printClassField(window, "window_extra", GCL_CBWNDEXTRA);
    printClassField(window, "brush", GCLP_HBRBACKGROUND);
    printClassField(window, "cursor", GCLP_HCURSOR);
    printClassField(window, "icon", GCLP_HICON);
    printClassField(window, "small_icon", GCLP_HICONSM);
    printClassField(window, "menu", GCLP_MENUNAME);

    // How ShowWindow left the window: shown, neither minimised nor maximised,
    // and active (SW_SHOWNORMAL activates, the SW_SHOWNA kinds do not).
    const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
    WINDOWPLACEMENT placement;
    placement.length = sizeof placement;
    GetWindowPlacement(window, &placement);
    std::printf("visible=%d\n", (style & WS_VISIBLE) ? 1 : 0);
    std::printf("minimised=%d\n", (style & WS_MINIMIZE) ? 1 : 0);
    std::printf("maximised=%d\n", (style & WS_MAXIMIZE) ? 1 : 0);
    std::printf("show_command=%u\n", placement.showCmd);
    std::printf("foreground=%d\n", GetForegroundWindow() == window ? 1 : 0);
    std::fflush(stdout);
    return 0;
}
