// The null backend's message boxes: with no display, a box the test controls
// have not answered cannot be shown.
#include "backend.h"
#include "failures.h"

int pegdrop::platform::backend::showBox(LPCSTR, LPCSTR, UINT) {
    reportFailure("cannot show the message box", "no display to show it on");
    return 0;
}
