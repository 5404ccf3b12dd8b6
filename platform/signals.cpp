// Close signals. The handler only notes the signal and writes a byte to a
// pipe, which WaitMessage watches together with the X connection; the next
// look at the queue hands the close command to the program's window. While
// the program has nothing on the screen (its boxes are shown with no window
// open) there is nothing to close or give back, and the signal ends it as usual.
#include "closesignals.h"
#include "layer.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using namespace pegdrop::platform;

namespace {

constexpr int CloseSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Lock-free atomics are safe to use in a signal handler.
std::atomic<int> signalsTaken{0};
std::atomic<bool> closePending{false};
std::atomic<bool> screenHeld{false}; // a window is open or the display mode switched
int wakePipe[2] = {-1, -1};

void onCloseSignal(int signalNumber) {
    // Closing already, or nothing on the screen to give back (a message box is
    // up, or no window yet): end now, by this signal.
    if (signalsTaken.fetch_add(1) > 0 || !screenHeld) {
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
        return;
    }
    closePending = true;
    const int savedErrno = errno;
    const char byte = 0;
    const ssize_t written = write(wakePipe[1], &byte, 1);
    (void)written;
    errno = savedErrno;
}

} // namespace

namespace pegdrop::platform {

void catchCloseSignals() {
    // Neither end blocks: the handler never stalls, and draining stops when it is empty.
    if (wakePipe[0] >= 0 || pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    for (int signalNumber : CloseSignals) {
        struct sigaction previous {};
        sigaction(signalNumber, nullptr, &previous);
        if (previous.sa_handler == SIG_IGN) {
            continue; // nohup and background jobs ask for these to be left alone
        }
        struct sigaction action {};
        action.sa_handler = onCloseSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(signalNumber, &action, nullptr);
    }
}

int closeSignalWakeup() {
    return wakePipe[0];
}

void drainCloseSignalWakeup() {
    char bytes[16];
    while (wakePipe[0] >= 0 && read(wakePipe[0], bytes, sizeof bytes) > 0) {
    }
}

void noteScreenHeld() {
    const LayerState& state = layer();
    screenHeld = !state.windows.empty() || state.displaySwitched;
}

bool closeSignalPending() {
    return closePending;
}

void takeCloseSignal() {
    closePending = false;
}

void resetCloseSignals() {
    closePending = false;
    signalsTaken = 0;
}

} // namespace pegdrop::platform
