// What the shell offers the tools (the frame benchmark, the icon renderer):
// the program's own window, context and scene set-up in a framed window of a
// tool's title and size, frames run as the program runs them, and the close.
// The loop and the records stay the shell's; a tool only says what to do
// around each frame. Everything runs on the calling thread.
#pragma once

#include "seam.h"

#include <cstdint>

// The records a tool's windows run on, owned by the tool for the whole run.
struct ToolWindow {
    AppClass appClass;
    AppWindow window;
    KeyTable keys;
};

// The program's settings with the tool's title and client size, always framed,
// and the program's window class registered. 1 when registered; 0 after the
// class's error box, with nothing to end.
int startToolWindows(ToolWindow& tool, const char* title, int32_t width, int32_t height);
// Unregisters the class; every window is closed by then.
void endToolWindows(ToolWindow& tool);

enum class ToolOpening { Opened, WindowFailed, SceneFailed };

// Opens the window as the program does (context current, view set, keys
// clear) and runs initScene. On a failure nothing is left open.
ToolOpening openToolWindow(ToolWindow& tool);
// shutdownScene, then the window and its context closed.
void closeToolWindow(ToolWindow& tool);

// Where each frame's time comes from: the tick counter since the previous
// frame, as in the program (the first frame's since the run's start), or a
// fixed number of milliseconds.
enum class FrameClock { TickCounter, Fixed };

struct FrameHooks {
    FrameClock clock;
    uint32_t fixedMillis; // with FrameClock::Fixed
    void* context;        // handed to both hooks
    // After the waiting messages, right before the frame's updateScene; may be null.
    void (*beforeFrame)(void* context);
    // Right after the frame's buffer swap; false ends the run. May be null.
    bool (*afterFrame)(void* context);
};

// Up to `count` frames of the open window, each after the messages waiting
// for it have been dispatched: updateScene, drawScene, the buffer swap.
// False once the window's loop would end (WM_QUIT: Escape, a close request),
// true after `count` frames or once afterFrame said to stop.
bool runToolFrames(ToolWindow& tool, int count, const FrameHooks& hooks);
