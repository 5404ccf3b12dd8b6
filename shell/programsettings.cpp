// The program's settings (title, 800 x 600, 32 bits, fullscreen) and class name:
// the start values of the records the entry runs on. No window-system call:
// tools and tests that open no window of the shell's own use it too.
#include "window.h"

#include <cstring>

namespace {

const char WindowTitle[] = "Pegdrop - by Varonek - https://example.org/pegdrop";

} // namespace

void prepareAppWindow(HINSTANCE instance, AppClass& appClass, AppWindow& window, KeyTable& keys) {
    appClass.instance = instance;
    std::memset(&window, 0, sizeof window);
    std::memset(&keys, 0, sizeof keys);
    window.keys = &keys;
    appClass.className = "OpenGL";
    window.settings.appClass = &appClass;
    window.settings.title = WindowTitle;
    window.settings.width = 800;
    window.settings.height = 600;
    window.settings.colourBits = 32;
    window.settings.fullscreen = 1;
}
