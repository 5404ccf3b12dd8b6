// Message boxes as a modal <dialog> in the page, with the two button sets the
// program uses, answering keys as a Windows box does (the page's showBox:
// Enter and Space press the focused button, Tab keeps to the box, Y and N
// answer a Yes/No box, which Escape does not); while the box is open the
// program waits and no frame runs.
#include "backend.h"
#include "failures.h"
#include "pageprotocol.h"
#include "state.h"

using namespace pegdrop::platform;
using namespace pegdrop::web;

int pegdrop::platform::backend::showBox(LPCSTR text, LPCSTR caption, UINT type) {
    const UINT buttons = type & 0x0F;
    if (buttons != MB_OK && buttons != MB_YESNO) {
        reportFailure("cannot show the message box", "only OK and Yes/No boxes are offered");
        return 0;
    }
    checkYieldAllowed("MessageBoxA");
    return webShowBox(caption ? caption : "Error", text ? text : "", buttons == MB_YESNO ? 1 : 0,
                      (type & 0xF0) == MB_ICONEXCLAMATION ? 1 : 0);
}
