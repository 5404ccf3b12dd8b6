// MessageBoxA around the backend's box: the forced failures, the scripted
// answers of the test controls and the journal.
#include "backend.h"
#include "failures.h"
#include "journal.h"

using namespace pegdrop::platform;

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    int answer = 0;
    if (!injectedFailure("MessageBoxA", "cannot show the message box") &&
        !scriptedBoxAnswer(answer)) {
        answer = backend::showBox(text, caption, type); // every box of the program has no owner
    }
    journalCall("MessageBoxA", handleValue(owner), answer, [&](TestCall& call) {
        call.boxType = type;
        call.text = text ? text : "";
        call.caption = caption ? caption : "";
    });
    return answer;
}
