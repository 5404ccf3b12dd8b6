// The process entry on non-Windows systems: the runtime's start-up hands over
// to the program's WinMain, as the Windows runtime does.
#include "closesignals.h"

#include <windows.h>

int main() {
    pegdrop::platform::catchCloseSignals();
    pegdrop::platform::catchContinueSignal();
    return WinMain(platformModuleInstance(), NULL, const_cast<LPSTR>(""), SW_SHOWNORMAL);
}
