/*
 * Appends each request in call order, with the window's address but no ownership.
 */
#include "requestlog.h"

#include "seam.h"

std::vector<RequestEntry> requestLog;

void requestQuit(AppWindow& window) {
    requestLog.push_back({Request::Quit, &window});
}

void requestModeToggle(AppWindow& window) {
    requestLog.push_back({Request::ModeToggle, &window});
}
