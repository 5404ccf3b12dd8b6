// The scene's two requests, recorded instead of posted: the scene tests link
// these in place of the shell's message code.
#pragma once

#include <vector>

struct AppWindow;

enum class Request { Quit, ModeToggle };

struct RequestEntry {
    Request request;
    const AppWindow* window;
};

extern std::vector<RequestEntry> requestLog;
