// Helpers shared by the shell's and the layer's tests, on any backend: a
// fixture that checks nothing is left open, the whole program run once,
// frame-scripted scene hooks, journal queries and the program's pixel format.
// The X server's view of the SDL backend's windows: sdlsupport.h.
#pragma once

#include "recordingscene.h"
#include "testcontrol.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

// Every test starts with fresh controls and scene and must leave no window,
// DC, context, class, switched mode, hidden cursor or running SDL behind.
class LayerTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// The whole program, entered as the system enters it.
int runProgram();
class ProgramRun : public LayerTest {};

// One step of a frame script: at frame `frame` of a window (counted from 1 in
// each window), `action` runs; `opening` 0 for every window, n for the n-th
// window opened only.
struct FrameStep {
    int frame;
    std::function<void(AppWindow&)> action;
    size_t opening = 0;
};
// Sets the recording scene's update hook to play these steps, in their order.
void playFrames(std::vector<FrameStep> steps);

// A registered "OpenGL" class and the settings the entry uses, not yet opened.
class ShellWindowTest : public LayerTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    int openWindowed(); // openWindow with fullscreen 0, key table filled first

    AppClass appClass{};
    KeyTable keys{};
    AppWindow window{};
};

// Takes and dispatches this window's waiting messages; returns their numbers
// (a WM_QUIT is taken but not dispatched).
std::vector<UINT> pumpWindow(HWND window);

// An open framed window, with the loop's flags as a run has them; input
// arrives as SDL events, goes through the layer's queue and is dispatched as
// the main loop does it.
class WindowMessages : public ShellWindowTest {
  protected:
    void SetUp() override;
    // Waits in the queue until `done` holds; each wait ends with the next event.
    template <typename Condition> bool waitUntil(Condition done) {
        for (int round = 0; round < 200 && !done(); ++round) {
            WaitMessage();
            for (UINT message : pumpWindow(window.windowHandle)) {
                taken.push_back(message);
            }
        }
        return done();
    }
    // How many times default handling got this message and wParam.
    int defaultHandlingOf(UINT message, WPARAM wParam);
    std::vector<UINT> taken;
};

// Names of the journal's calls from index `from` on, keeping only those in `only`.
std::vector<std::string> callNames(const std::vector<TestCall>& journal, size_t from,
                                   const std::set<std::string>& only);
constexpr size_t NotFound = static_cast<size_t>(-1);
// Index of the first entry at or after `from` for which `match` holds.
template <typename Match>
size_t findCallWhere(const std::vector<TestCall>& journal, Match match, size_t from = 0) {
    for (size_t i = from; i < journal.size(); ++i) {
        if (match(journal[i])) {
            return i;
        }
    }
    return NotFound;
}
// Index of the first entry with that name at or after `from`.
size_t findCall(const std::vector<TestCall>& journal, const std::string& name, size_t from = 0);
// Index of the last entry with that name (the failing one, after injected failures).
size_t findLastCall(const std::vector<TestCall>& journal, const std::string& name);
// The window procedure's entry for this message.
bool isWindowMessage(const TestCall& call, UINT message);
// Names of the journal's calls from index `from` on for which `match` holds.
std::vector<std::string> callNamesWhere(const std::vector<TestCall>& journal, size_t from,
                                        const std::function<bool(const TestCall&)>& match);

std::vector<std::string> boxTexts();

// The viewport the current context holds.
std::vector<int> currentViewport();

// A pixel-format request as an application fills one in (by default the
// shell's kind: drawn to a window through OpenGL, double-buffered, RGBA).
constexpr DWORD WindowGlDoubleBuffer = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
PIXELFORMATDESCRIPTOR pixelRequest(BYTE colourBits, BYTE depthBits, BYTE stencilBits = 0,
                                   DWORD flags = WindowGlDoubleBuffer,
                                   BYTE pixelType = PFD_TYPE_RGBA, BYTE accumBits = 0);

// A display-mode request as the shell makes it: size and depth, nothing else.
DEVMODEA modeRequest(DWORD width, DWORD height, DWORD bitsPerPixel);
