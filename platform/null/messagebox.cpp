// The null backend's message boxes: answered only by the test controls'
// script; with no display, an unscripted box cannot be shown (0).
#include "failures.h"
#include "journal.h"
#include "tables.h"

using namespace pegdrop::platform;

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    int answer = 0;
    if (!injectedFailure("MessageBoxA", "cannot show the message box") &&
        !scriptedBoxAnswer(answer)) {
        reportFailure("cannot show the message box", "no display to show it on");
    }
    journalCall("MessageBoxA", handleValue(owner), answer, [&](TestCall& call) {
        call.boxType = type;
        call.text = text ? text : "";
        call.caption = caption ? caption : "";
    });
    return answer;
}
