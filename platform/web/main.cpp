// The page's entry: the runtime's start-up hands over to the program's WinMain,
// as the Windows runtime does; when it returns, the page says so.
#include <windows.h>

#include <emscripten.h>

namespace {

EM_JS(void, webProgramEnded, (int exitCode), { pegdropPage.programEnded(exitCode); });

} // namespace

int main() {
    const int exitCode =
        WinMain(GetModuleHandleA(NULL), NULL, const_cast<LPSTR>(""), SW_SHOWNORMAL);
    webProgramEnded(exitCode);
    return exitCode;
}
