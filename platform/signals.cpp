// Close signals. The handler only counts the signal and writes a byte to a
// pipe; a watcher thread wakes the owner of the windows from SDL_WaitEvent
// (which waits on through an interrupted poll), and PeekMessageA hands the
// close command to a window of the thread that looks at its queue. While the
// program has nothing on the screen (its boxes are shown with no window open)
// there is nothing to close or give back, and the signal ends it as usual.
#include "closesignals.h"
#include "layer.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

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
    const ssize_t written = write(wakePipe[1], &byte, 1); // non-blocking: never stalls here
    (void)written;
    errno = savedErrno;
}

void watch() {
    char byte;
    for (;;) {
        const ssize_t got = read(wakePipe[0], &byte, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return;
        }
        if (closePending) {
            wakeWaitingThreads();
        }
    }
}

} // namespace

void catchCloseSignals() {
    static bool caught = false;
    if (caught || pipe2(wakePipe, O_CLOEXEC) != 0) {
        return;
    }
    caught = true;
    fcntl(wakePipe[1], F_SETFL, fcntl(wakePipe[1], F_GETFL) | O_NONBLOCK);
    std::thread(watch).detach();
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

void noteScreenHeld() {
    LayerState& state = layer();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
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
