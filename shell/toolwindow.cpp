// The tools' windows: the records, the class, the opening and the frames of
// the entry, without its start-up question and outer loop.
#include "toolwindow.h"

#include "entry.h"
#include "runframe.h"
#include "window.h"

#include <windows.h>

namespace {

HINSTANCE moduleInstance() {
    return GetModuleHandleA(NULL);
}

// Dispatches what is waiting; false once the window's loop would end.
bool dispatchWaitingMessages(AppWindow& window) {
    MSG message;
    while (PeekMessageA(&message, window.windowHandle, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            return false;
        }
        DispatchMessageA(&message);
    }
    return true;
}

} // namespace

int startToolWindows(ToolWindow& tool, const char* title, int32_t width, int32_t height) {
    prepareAppWindow(moduleInstance(), tool.appClass, tool.window, tool.keys);
    tool.window.settings.title = title;
    tool.window.settings.width = width;
    tool.window.settings.height = height;
    tool.window.settings.fullscreen = 0; // a tool never asks: always framed
    return registerAppClass(tool.appClass);
}

void endToolWindows(ToolWindow& tool) {
    UnregisterClassA(tool.appClass.className, tool.appClass.instance);
}

ToolOpening openToolWindow(ToolWindow& tool) {
    if (openWindow(tool.window) != 1) {
        return ToolOpening::WindowFailed;
    }
    if (!initScene(tool.window, tool.keys)) {
        closeToolWindow(tool);
        return ToolOpening::SceneFailed;
    }
    return ToolOpening::Opened;
}

void closeToolWindow(ToolWindow& tool) {
    shutdownScene();
    closeWindow(tool.window);
}

bool runToolFrames(ToolWindow& tool, int count, const FrameHooks& hooks) {
    AppWindow& window = tool.window;
    if (hooks.clock == FrameClock::TickCounter) {
        window.lastTick = GetTickCount();
    }
    for (int i = 0; i < count; ++i) {
        if (!dispatchWaitingMessages(window)) {
            return false;
        }
        if (hooks.beforeFrame) {
            hooks.beforeFrame(hooks.context);
        }
        if (hooks.clock == FrameClock::TickCounter) {
            runTickedFrame(window);
        } else {
            runFrameOf(window, hooks.fixedMillis);
        }
        if (hooks.afterFrame && !hooks.afterFrame(hooks.context)) {
            break;
        }
    }
    return true;
}
