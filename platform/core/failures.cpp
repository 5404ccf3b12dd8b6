// Why a call of the layer failed, in one line on stderr: the caller sees only
// a null handle or a zero, and the user only the program's own error box.
#include "failures.h"

#include "journal.h"

#include <cstdio>
#include <cstring>

namespace pegdrop::platform {

namespace {

// The newest line said since the last message box; empty once a box took it.
char unshownReason[512];

} // namespace

size_t appendText(char* buffer, size_t size, size_t at, const char* text) {
    while (text && *text && at + 1 < size) {
        buffer[at++] = *text++;
    }
    if (size > 0) {
        buffer[at] = '\0';
    }
    return at;
}

const char* unsignedText(unsigned long value, char (&text)[24]) {
    char* at = text + sizeof text - 1;
    *at = '\0';
    do {
        *--at = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return at;
}

void reportFailure(const char* what, const char* reason) {
    // Joined by hand: printf's formatting would be the largest code in the page.
    size_t at = appendText(unshownReason, sizeof unshownReason, 0, "pegdrop: ");
    at = appendText(unshownReason, sizeof unshownReason, at, what);
    at = appendText(unshownReason, sizeof unshownReason, at, ": ");
    appendText(unshownReason, sizeof unshownReason, at,
               reason && *reason ? reason : "no reason given");
    std::fputs(unshownReason, stderr);
    std::fputc('\n', stderr);
    noteFailure(unshownReason);
}

bool takeUnshownReason(char* line, size_t size) {
    if (unshownReason[0] == '\0' || size == 0) {
        return false;
    }
    appendText(line, size, 0, unshownReason);
    unshownReason[0] = '\0';
    return true;
}

bool failureUnshown() {
    return unshownReason[0] != '\0';
}

bool unshownLineGives(const char* reason) {
    const size_t lineLength = std::strlen(unshownReason);
    const size_t reasonLength = reason ? std::strlen(reason) : 0;
    // The line ends in ": <reason>".
    return lineLength > reasonLength + 2 &&
           std::strncmp(unshownReason + lineLength - reasonLength - 2, ": ", 2) == 0 &&
           (reasonLength == 0 ||
            std::strcmp(unshownReason + lineLength - reasonLength, reason) == 0);
}

#ifdef PEGDROP_TEST_CONTROL
bool injectedFailure(const char* name, const char* what) {
    Controls& state = controls();
    for (auto failure = state.failures.begin(); failure != state.failures.end(); ++failure) {
        if (failure->name == name) {
            if (failure->after > 0) {
                failure->after -= 1;
                return false;
            }
            state.failures.erase(failure);
            reportFailure(what, "failure injected by the test controls");
            return true;
        }
    }
    return false;
}
#endif

} // namespace pegdrop::platform
