// Why a call of the layer failed, in one line on stderr: the caller sees only
// a null handle or a zero, and the user only the program's own error box.
#include "failures.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

namespace pegdrop::platform {

namespace {

// The newest line said since the last message box; empty once a box took it.
std::string unshownReason;

} // namespace

void reportFailure(const char* what, const char* reason) {
    char line[512];
    std::snprintf(line, sizeof line, "pegdrop: %s: %s", what,
                  reason && *reason ? reason : "no reason given");
    std::fprintf(stderr, "%s\n", line);
    unshownReason = line;
}

// Started from a menu, the program has no terminal where its stderr would be
// read: a one-line error box then also says why, as its second line.
std::string boxTextWithReason(const char* text, UINT type) {
    std::string boxText = text ? text : "";
    std::string reason;
    reason.swap(unshownReason); // each reason goes to at most one box
    if ((type & 0xF0) == MB_ICONEXCLAMATION && !reason.empty() &&
        boxText.find('\n') == std::string::npos && !isatty(STDERR_FILENO)) {
        boxText += '\n';
        boxText += reason;
    }
    return boxText;
}

void reportSdlFailure(const char* what) {
    reportFailure(what, SDL_GetError());
}

} // namespace pegdrop::platform
