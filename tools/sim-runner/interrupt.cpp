#include "interrupt.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// Fixed buffers: the handler may not allocate or lock.
constexpr int Slots = 8;
constexpr size_t PathMax = 4096;
char temporaries[Slots][PathMax];
volatile sig_atomic_t slotUsed[Slots];
char note[1024];
volatile sig_atomic_t noted = 0;
// The line an ending interrupt leaves on standard error, made in place.
char line[1200];

size_t append(size_t at, const char* text) {
    while (*text != '\0' && at + 1 < sizeof line) {
        line[at++] = *text++;
    }
    line[at] = '\0';
    return at;
}

// "pegdrop-sim: interrupted by SIGINT while waiting for ...; nothing was written",
// or, at a second interrupt or one outside any wait, that the runner ended at
// once: the files it would replace keep their old content.
size_t endingLine(const char* name, bool again) {
    size_t at = append(0, "pegdrop-sim: interrupted ");
    at = append(at, again ? "again by " : "by ");
    at = append(at, name);
    if (!again && noted != 0) {
        at = append(at, " while ");
        at = append(at, note);
        return append(at, "; nothing was written\n");
    }
    return append(at, ": ended at once; no file was replaced\n");
}

void removeTemporaries() {
    for (int i = 0; i < Slots; ++i) {
        if (slotUsed[i] != 0) {
#ifdef _WIN32
            DeleteFileA(temporaries[i]);
#else
            unlink(temporaries[i]);
#endif
            slotUsed[i] = 0;
        }
    }
}

int (*interruptSource)() = nullptr;

} // namespace

void setInterruptSource(int (*source)()) {
    interruptSource = source;
}

int keepTemporary(const char* path) {
    if (std::strlen(path) >= PathMax) {
        return -1;
    }
    for (int i = 0; i < Slots; ++i) {
        if (slotUsed[i] == 0) {
            std::strcpy(temporaries[i], path);
            slotUsed[i] = 1;
            return i;
        }
    }
    return -1;
}

void forgetTemporary(int slot) {
    if (slot >= 0 && slot < Slots) {
        slotUsed[slot] = 0;
    }
}

void setInterruptNote(const std::string& text) {
    holdInterrupts();
    const size_t length = text.size() < sizeof note - 1 ? text.size() : sizeof note - 1;
    text.copy(note, length);
    note[length] = '\0';
    noted = 1;
    releaseInterrupts();
}

void clearInterruptNote() {
    noted = 0;
}

#ifdef _WIN32

namespace {

CRITICAL_SECTION lock;
volatile LONG status = 0;
volatile LONG keepWork = 0;
volatile DWORD event = 0;

// Runs in a thread of its own, which the system starts for the event.
BOOL WINAPI onConsoleEvent(DWORD type) {
    const bool key = type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT;
    const LONG code = key ? 130 : 129;
    // A second event while the work ends, or the first outside the run.
    bool again = keepWork != 0;
    if (keepWork != 0 && InterlockedCompareExchange(&status, code, 0) == 0) {
        event = type;
        if (key) {
            return TRUE;
        }
        // The console is closing: the system ends the process soon after
        // this returns. Give the main thread the time to write the outputs
        // (it ends the process itself when done).
        Sleep(4000);
        again = false;
    }
    EnterCriticalSection(&lock);
    const size_t length = endingLine(
        key ? (type == CTRL_C_EVENT ? "Ctrl+C" : "Ctrl+Break") : "the console closing", again);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(length), &written, nullptr);
    removeTemporaries();
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    return TRUE;
}

} // namespace

void watchInterrupts() {
    InitializeCriticalSection(&lock);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void keepWorkOnInterrupt() {
    InterlockedExchange(&keepWork, 1);
}

int interruptStatus() {
    return status != 0 || interruptSource == nullptr ? static_cast<int>(status) : interruptSource();
}

const char* interruptName() {
    switch (event) {
    case CTRL_C_EVENT:
        return "Ctrl+C";
    case CTRL_BREAK_EVENT:
        return "Ctrl+Break";
    default:
        return "the console closing";
    }
}

void endByInterrupt() {
    std::exit(interruptStatus());
}

void holdInterrupts() {
    EnterCriticalSection(&lock);
}

void releaseInterrupts() {
    LeaveCriticalSection(&lock);
}

#else

namespace {

const int Watched[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
volatile sig_atomic_t received = 0; // the first signal's number
volatile sig_atomic_t keepWork = 0;

sigset_t watchedSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : Watched) {
        sigaddset(&set, signal);
    }
    return set;
}

[[noreturn]] void dieBy(int signal) {
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    _exit(128 + signal);
}

// Async-signal-safe: flags, unlink, sigaction, sigprocmask, raise, _exit.
// A reader that left (SIGPIPE) has nothing to wait for: it ends at once.
const char* nameOf(int signal) {
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
}

void onSignal(int signal) {
    if (signal != SIGPIPE && keepWork != 0 && received == 0) {
        received = signal;
        return;
    }
    if (signal != SIGPIPE) {
        const size_t length = endingLine(nameOf(signal), received != 0);
        if (write(STDERR_FILENO, line, length) < 0) {
            // nowhere to say it
        }
    }
    removeTemporaries();
    dieBy(signal);
}

} // namespace

void watchInterrupts() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    action.sa_mask = watchedSet();
    // A write into a slow reader goes on after the first signal.
    action.sa_flags = SA_RESTART;
    for (int signal : Watched) {
        // What the caller set to be ignored (nohup, a pipe's SIGPIPE) stays so.
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) {
            continue;
        }
        sigaction(signal, &action, nullptr);
    }
}

void keepWorkOnInterrupt() {
    keepWork = 1;
}

int interruptStatus() {
    return received != 0 ? 128 + received : interruptSource != nullptr ? interruptSource() : 0;
}

const char* interruptName() {
    return nameOf(received);
}

void endByInterrupt() {
    holdInterrupts();
    removeTemporaries();
    dieBy(received);
}

void holdInterrupts() {
    const sigset_t set = watchedSet();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

void releaseInterrupts() {
    const sigset_t set = watchedSet();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

#endif
