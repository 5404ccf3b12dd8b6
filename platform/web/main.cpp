// The page's entry: the runtime's start-up hands over to the program's WinMain,
// as the Windows runtime does; when it returns, the page says so.
#include "pageprotocol.h"

int main() {
    const int exitCode =
        WinMain(GetModuleHandleA(NULL), NULL, const_cast<LPSTR>(""), SW_SHOWNORMAL);
    webProgramEnded(exitCode);
    return exitCode;
}
