// The program entry: the start-up question, the class, and the outer loop that
// builds one window per display mode the user passes through.
#include "entry.h"

#include "runframe.h"
#include "messages.h"
#include "window.h"

#include <windows.h>

#include <cstring>

namespace {

// A window that cannot be opened ends the program as a failure, so that
// whoever started it (a menu, a script) learns that it did not run.
const int OpeningFailedExitCode = 1;

void showError(const char* text) {
    MessageBoxA(NULL, text, "Error", MB_OK | MB_ICONEXCLAMATION);
}

// Runs until WM_QUIT for this window is taken; frames fill the idle time.
void runMessageLoop(AppWindow& window, MSG& message) {
    for (;;) {
        if (PeekMessageA(&message, window.windowHandle, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                return;
            }
            DispatchMessageA(&message);
        } else if (window.visible) {
            runTickedFrame(window);
        } else {
            WaitMessage(); // minimised: no processor time until a message comes
        }
    }
}

} // namespace

int registerAppClass(const AppClass& appClass) {
    WNDCLASSEXA windowClass;
    std::memset(&windowClass, 0, sizeof windowClass);
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = handleWindowMessage;
    windowClass.hInstance = appClass.instance;
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.hbrBackground =
        reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_INACTIVEBORDER + 1));
    windowClass.lpszClassName = appClass.className;
    if (RegisterClassExA(&windowClass) == 0) {
        showError("RegisterClassEx Failed!");
        return 0;
    }
    return 1;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    AppClass appClass;
    AppWindow window;
    KeyTable keys;
    prepareAppWindow(instance, appClass, window, keys);
    MSG message;
    std::memset(&message, 0, sizeof message);

    if (MessageBoxA(NULL, "Would You Like To Run In Fullscreen Mode?", "Start FullScreen?",
                    MB_YESNO | MB_ICONQUESTION) == IDNO) {
        window.settings.fullscreen = 0;
    }
    if (!registerAppClass(appClass)) {
        showError("Error Registering Window Class!");
        return -1;
    }
    keepRunning = 1;
    fullscreenWanted = window.settings.fullscreen;

    int exitCode = 0;
    while (keepRunning) {
        window.settings.fullscreen = fullscreenWanted;
        if (openWindow(window) != 1) {
            showError("Error Creating OpenGL Window");
            keepRunning = 0;
            exitCode = OpeningFailedExitCode;
            break;
        }
        if (initScene(window, keys)) {
            runMessageLoop(window, message);
        } else {
            requestQuit(window);
        }
        shutdownScene();
        closeWindow(window);
    }
    UnregisterClassA(appClass.className, appClass.instance);
    return exitCode;
}
