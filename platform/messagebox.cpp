// Message boxes over SDL's. Return picks the default button and Escape the
// cancelling one, so the box can be answered from the keyboard alone.
#include "layer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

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

struct ButtonSet {
    int count;
    const char* labels[3];
    int results[3];
    int escapeButton; // -1: the box has no cancelling button
};

// Indexed by the low four bits of the box type.
constexpr ButtonSet ButtonSets[] = {
    {1, {"OK"}, {IDOK}, 0},
    {2, {"OK", "Cancel"}, {IDOK, IDCANCEL}, 1},
    {3, {"Abort", "Retry", "Ignore"}, {IDABORT, IDRETRY, IDIGNORE}, -1},
    {3, {"Yes", "No", "Cancel"}, {IDYES, IDNO, IDCANCEL}, 2},
    {2, {"Yes", "No"}, {IDYES, IDNO}, 1},
    {2, {"Retry", "Cancel"}, {IDRETRY, IDCANCEL}, 1},
};

Uint32 iconFlag(UINT type) {
    switch (type & 0xF0) {
    case MB_ICONHAND:
        return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION:
        return SDL_MESSAGEBOX_WARNING;
    default:
        return SDL_MESSAGEBOX_INFORMATION;
    }
}

int showBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const UINT buttonsKind = type & 0x0F;
    if (buttonsKind >= sizeof ButtonSets / sizeof ButtonSets[0]) {
        return 0;
    }
    const ButtonSet& set = ButtonSets[buttonsKind];
    int defaultButton = static_cast<int>((type & 0xF00) >> 8);
    if (defaultButton >= set.count) {
        defaultButton = 0;
    }
    SDL_MessageBoxButtonData buttons[3];
    for (int i = 0; i < set.count; ++i) {
        buttons[i].flags = 0;
        if (i == defaultButton) {
            buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        }
        if (i == set.escapeButton) {
            buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        }
        buttons[i].buttonid = set.results[i];
        buttons[i].text = set.labels[i];
    }
    const WindowRecord* ownerRecord = findWindow(owner);
    SDL_MessageBoxData box{};
    box.flags = iconFlag(type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = ownerRecord ? ownerRecord->sdlWindow : nullptr;
    box.title = caption ? caption : "Error"; // Windows' own caption for a null one
    box.message = text ? text : "";
    box.numbuttons = set.count;
    box.buttons = buttons;
    int pressed = -1;
    const PortableBoxLocale locale(isAscii(box.title) && isAscii(box.message));
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        // No display to show it on: the terminal is the only place left to say it.
        std::fprintf(stderr, "%s: %s\n", box.title, box.message);
        return 0;
    }
    if (pressed < 0) { // closed by the window manager: as the cancelling button
        return set.escapeButton >= 0 ? set.results[set.escapeButton] : 0;
    }
    return pressed;
}

} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    int answer = 0;
    if (!injectedFailure("MessageBoxA", "cannot show the message box") &&
        !scriptedBoxAnswer(answer)) {
        answer = showBox(owner, text, caption, type);
    }
    journalCall("MessageBoxA", handleValue(owner), {type}, answer, text, caption);
    return answer;
}
