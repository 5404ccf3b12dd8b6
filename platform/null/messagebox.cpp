// The null backend's message boxes: with no display, a box can be answered
// only by keys the test controls press in it, and it takes them as a Windows
// box does: Enter and Space press the default (first) button, Escape answers
// OK and does nothing in a Yes/No box, which Y and N answer.
#include "backend.h"
#include "failures.h"
#include "state.h"

using namespace pegdrop::platform;

namespace {

// A key's answer in a box of these buttons; 0 when it does nothing.
int answerOfKey(int virtualKey, UINT buttons) {
    const bool yesNo = buttons == MB_YESNO;
    switch (virtualKey) {
    case VK_RETURN:
    case VK_SPACE:
        return yesNo ? IDYES : IDOK;
    case VK_ESCAPE:
        return yesNo ? 0 : IDOK;
    case 'Y':
        return yesNo ? IDYES : 0;
    case 'N':
        return yesNo ? IDNO : 0;
    default:
        return 0;
    }
}

} // namespace

int pegdrop::platform::backend::showBox(LPCSTR, LPCSTR, UINT type) {
    null::NullState& state = null::state();
    const UINT buttons = type & 0x0F;
    if (buttons != MB_OK && buttons != MB_YESNO) {
        reportFailure("cannot show the message box", "only OK and Yes/No boxes are offered");
        return 0;
    }
    if (state.boxKeyCount == 0) {
        reportFailure("cannot show the message box", "no display to show it on");
        return 0;
    }
    int answer = 0;
    for (int i = 0; i < state.boxKeyCount && answer == 0; ++i) {
        answer = answerOfKey(state.boxKeys[i], buttons);
    }
    state.boxKeyCount = 0;
    state.boxKeysPressed = answer != 0;
    if (answer == 0) {
        reportFailure("cannot show the message box", "no key pressed in it answered it");
    }
    return answer;
}
