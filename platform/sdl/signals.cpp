// Close signals. The handler only notes the signal and writes a byte to a
// pipe, which WaitMessage watches together with the X connection; the next
// look at the queue hands the close command to the program's window. While
// the program has nothing on the screen (its boxes are shown with no window
// open) there is nothing to close or give back, and the signal ends it as usual.
//
// SIGCONT, after a stop (Ctrl+Z, a debugger, a frozen desktop): the time
// stopped is no frame's time. The handler notes it and wakes the loop the same
// way; the next look at the queue posts the notice of a resume from sleep to
// the program's window, which starts its frame clock again on it.
#include "signals.h"

#include "state.h"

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
std::atomic<bool> continuedPending{false};
int wakePipe[2] = {-1, -1};

void wake() {
    const int savedErrno = errno;
    const char byte = 0;
    const ssize_t written = write(wakePipe[1], &byte, 1);
    (void)written;
    errno = savedErrno;
}

void onCloseSignal(int signalNumber) {
    // Closing already, or nothing on the screen to give back (a message box is
    // up, or no window yet): end now, by this signal.
    if (signalsTaken.fetch_add(1) > 0 || !screenHeld) {
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
        return;
    }
    closePending = true;
    wake();
}

void onContinue(int) {
    continuedPending = true;
    wake();
}

// Neither end blocks: a handler never stalls, and draining stops when it is empty.
bool openWakePipe() {
    return wakePipe[0] >= 0 || pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) == 0;
}

} // namespace

namespace pegdrop::platform {

void catchCloseSignals() {
    static bool caught = false;
    if (caught || !openWakePipe()) {
        return;
    }
    caught = true;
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

void catchContinueSignal() {
    static bool caught = false;
    if (caught || !openWakePipe()) {
        return;
    }
    caught = true;
    struct sigaction action {};
    action.sa_handler = onContinue;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &action, nullptr);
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
    screenHeld = windowCount() > 0 || sdl().displaySwitched;
}

bool closeSignalPending() {
    return closePending;
}

void takeCloseSignal() {
    closePending = false;
}

bool continueSignalPending() {
    return continuedPending;
}

void takeContinueSignal() {
    continuedPending = false;
}

#ifdef PEGDROP_TEST_CONTROL
void resetCloseSignals() {
    closePending = false;
    signalsTaken = 0;
    continuedPending = false;
}
#endif

} // namespace pegdrop::platform
