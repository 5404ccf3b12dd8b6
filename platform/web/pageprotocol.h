// The page protocol: what the web layer and the page's script say to each
// other. The numbers of the page's events and the box's answers are written
// here only: the build copies them into the page's script (the enums are read
// by pageprotocol.cmake, so keep one "Name = number," per line), and the
// bridges below are the layer's only calls into the page (pagebridge.cpp
// defines them; the page's script defines what they call, in its protocol
// section).
#pragma once

#include <windows.h>

#include <emscripten/em_macros.h>

namespace pegdrop::web {

// What the page gathers between two looks at the queue, by kind.
enum class PageEvent : int {
    None = 0,
    KeyDown = 1,
    KeyUp = 2,
    PageHidden = 3, // hidden, or paused by the page's Pause button: the window is minimised
    PageShown = 4,
    FullscreenLeft = 5, // left by the browser, not by the program
    ContextLost = 6,
    ContextRestored = 7,
    ContextGone = 8, // lost and not given back in time
    Resized = 9,
};

// What the page's box answers: MessageBoxA's return values.
enum class BoxAnswer : int {
    Ok = 1,
    Yes = 6,
    No = 7,
};
static_assert(static_cast<int>(BoxAnswer::Ok) == IDOK &&
                  static_cast<int>(BoxAnswer::Yes) == IDYES &&
                  static_cast<int>(BoxAnswer::No) == IDNO,
              "the box answers as MessageBoxA does");

} // namespace pegdrop::web

// The bridges into the page (pegdropPage in the page's script). Those that
// yield to the page until it answers are imported under EM_ASYNC_JS's names.
#define PEGDROP_YIELDS(name) EM_IMPORT(__asyncjs__##name)
extern "C" {
// The oldest event not yet taken (its kind; None when there is none), with its
// key repeat flag and DOM key code.
int webNextEvent(int* repeat, char* code, int codeSize);
int webEventsWaiting();
void webWaitForEvent() PEGDROP_YIELDS(webWaitForEvent); // yields until an event comes
// The window's client size in CSS pixels and its title.
void webShowCanvas(int width, int height, const char* title);
// The client area in device pixels (the switched mode's size in fullscreen).
void webCanvasSize(int* width, int* height);
// 1 once the page is fullscreen with the mode's size, 0 when the browser refuses.
int webEnterFullscreen(int width, int height) PEGDROP_YIELDS(webEnterFullscreen);
void webLeaveFullscreen();
void webSetCursorHidden(int hidden);
void webNextFrame() PEGDROP_YIELDS(webNextFrame); // yields until the browser's next frame
// The answer (a BoxAnswer); the page turns the text's line breaks into lines.
int webShowBox(const char* caption, const char* text, int yesNo, int warning)
    PEGDROP_YIELDS(webShowBox);
void webProgramEnded(int exitCode);
}
