// Message boxes over SDL's, with the two button sets the program uses. SDL's
// X box takes only Return and Escape from the keyboard, each for the button
// flagged with it: Return picks the first button and Escape the last, so that
// a Yes/No box can be answered No from the keyboard at all (a Windows box
// does nothing on Escape there, and takes N). The contract's box case
// (tests/contract) holds the difference.
#include "backend.h"
#include "failures.h"
#include "input.h"
#include "state.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

using namespace pegdrop::platform;

namespace {

bool isAscii(const char* text) {
    for (; text && *text; ++text) {
        if (static_cast<unsigned char>(*text) > 0x7F) {
            return false;
        }
    }
    return true;
}

// SDL shows the box from a child process that takes its locale from the
// environment; under a UTF-8 locale the title goes out in an encoding that
// many X clients cannot read (xdotool finds no such name). ASCII needs no
// locale, so for ASCII boxes the child gets the portable C locale.
class PortableBoxLocale {
  public:
    explicit PortableBoxLocale(bool wanted) : active(wanted) {
        if (!active) {
            return;
        }
        const char* previous = std::getenv("LC_ALL");
        hadPrevious = previous != nullptr;
        if (hadPrevious) {
            saved = previous;
        }
        setenv("LC_ALL", "C", 1);
    }
    ~PortableBoxLocale() {
        if (!active) {
            return;
        }
        if (hadPrevious) {
            setenv("LC_ALL", saved.c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
    }
    PortableBoxLocale(const PortableBoxLocale&) = delete;
    PortableBoxLocale& operator=(const PortableBoxLocale&) = delete;

  private:
    bool active;
    bool hadPrevious = false;
    std::string saved;
};

// SDL shows an X box from a child process of its own and waits for it. Should
// the program end meanwhile (a close signal ends it at once while a box is up),
// that child must not stay on the screen: forks made while a box is being
// shown are the box's, and are ended with the program.
bool showingBox = false;
pid_t boxParent = 0;

void endWithParent() {
    if (!showingBox) {
        return;
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != boxParent) {
        _exit(1); // the parent ended before the line above took effect
    }
}

class BoxProcessTie {
  public:
    BoxProcessTie() {
        static const bool registered = pthread_atfork(nullptr, nullptr, endWithParent) == 0;
        (void)registered;
        boxParent = getpid();
        showingBox = true;
    }
    ~BoxProcessTie() { showingBox = false; }
    BoxProcessTie(const BoxProcessTie&) = delete;
    BoxProcessTie& operator=(const BoxProcessTie&) = delete;
};

// The exit code of a run that cannot show anything: that of a failed opening.
constexpr int NoDisplayExitCode = 1;

// A box that cannot be shown because no display can be reached at all (none
// named, an X server that is not there, a video driver that cannot start):
// neither it nor any window after it could be seen, and taking an answer for
// the user's would only lead to more failures on the same missing display.
// The program ends, saying why in one line, or in none when the line just
// said already gives that reason (a window that could not be made).
void endIfNoDisplay(bool firstFailure) {
    if (sdl().sdlUp) {
        return; // a display is in use: only this box failed
    }
    if (ensureSdl()) {
        releaseSdlIfIdle();
        return;
    }
    const std::string reason = SDL_GetError();
    if (firstFailure) {
        reportFailure("cannot start", reason.c_str());
    } else if (!unshownLineGives(reason.c_str())) {
        reportFailure("cannot show the message box", reason.c_str());
    }
    std::exit(NoDisplayExitCode);
}

// Started from a menu, the program has no terminal where its stderr would be
// read: a one-line error box then also says why, as its second line.
std::string boxTextWithReason(const char* text, UINT type) {
    std::string boxText = text ? text : "";
    char reason[512];
    if (takeUnshownReason(reason, sizeof reason) && (type & 0xF0) == MB_ICONEXCLAMATION &&
        boxText.find('\n') == std::string::npos && !isatty(STDERR_FILENO)) {
        boxText += '\n';
        boxText += reason;
    }
    return boxText;
}

struct ButtonSet {
    int count;
    const char* labels[2];
    int results[2];
};

constexpr ButtonSet OkButton = {1, {"OK"}, {IDOK}};
constexpr ButtonSet YesNoButtons = {2, {"Yes", "No"}, {IDYES, IDNO}};

const ButtonSet* buttonsFor(UINT type) {
    switch (type & 0x0F) {
    case MB_OK:
        return &OkButton;
    case MB_YESNO:
        return &YesNoButtons;
    default:
        return nullptr;
    }
}

} // namespace

int pegdrop::platform::backend::showBox(LPCSTR text, LPCSTR caption, UINT type) {
    const ButtonSet* set = buttonsFor(type);
    if (!set) {
        reportFailure("cannot show the message box", "only OK and Yes/No boxes are offered");
        return 0;
    }
    SDL_MessageBoxButtonData buttons[2];
    for (int i = 0; i < set->count; ++i) {
        buttons[i].flags = 0;
        if (i == 0) {
            buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        }
        if (i == set->count - 1) {
            buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        }
        buttons[i].buttonid = set->results[i];
        buttons[i].text = set->labels[i];
    }
    SDL_MessageBoxData box{};
    box.flags = ((type & 0xF0) == MB_ICONEXCLAMATION ? SDL_MESSAGEBOX_WARNING
                                                     : SDL_MESSAGEBOX_INFORMATION) |
                SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.title = caption ? caption : "Error";     // Windows' own caption for a null one
    const bool firstFailure = !failureUnshown(); // asked before the box text takes the line
    const std::string message = boxTextWithReason(text, type);
    box.message = message.c_str();
    box.numbuttons = set->count;
    box.buttons = buttons;
    int pressed = -1;
    const PortableBoxLocale locale(isAscii(box.title) && isAscii(box.message));
    keepKeysBehindBox();
    const BoxProcessTie tie;
    const int shown = SDL_ShowMessageBox(&box, &pressed);
    if (shown == 0 && !findWindow(core().activeWindow)) {
        holdKeyboard(true); // keys typed until the next window is shown reach it
    } else {
        releaseKeyboard();
    }
    if (shown != 0) {
        endIfNoDisplay(firstFailure);
        // A display, but the box could not be made: the terminal is left to say it.
        std::fprintf(stderr, "%s: %s\n", box.title, text ? text : "");
        return 0;
    }
    if (pressed < 0) { // closed by the window manager: as the last button
        return set->results[set->count - 1];
    }
    return pressed;
}
