// Message boxes as a modal <dialog> in the page, with the two button sets the
// program uses. Enter picks the first button and Escape the last; while the
// box is open the program waits and no frame runs.
#include "backend.h"
#include "failures.h"
#include "state.h"

#include <emscripten.h>

using namespace pegdrop::platform;
using namespace pegdrop::web;

namespace {

// The answer (IDOK, IDYES, IDNO); the page turns the text's line breaks into lines.
EM_ASYNC_JS(int, webShowBox, (const char* caption, const char* text, int yesNo, int warning), {
    return await pegdropPage.showBox(UTF8ToString(caption), UTF8ToString(text), yesNo, warning);
});

} // namespace

int pegdrop::platform::backend::showBox(LPCSTR text, LPCSTR caption, UINT type) {
    const UINT buttons = type & 0x0F;
    if (buttons != MB_OK && buttons != MB_YESNO) {
        reportFailure("MessageBoxA", "only OK and Yes/No boxes are offered");
        return 0;
    }
    checkYieldAllowed("MessageBoxA");
    return webShowBox(caption ? caption : "Error", text ? text : "", buttons == MB_YESNO ? 1 : 0,
                      (type & 0xF0) == MB_ICONEXCLAMATION ? 1 : 0);
}
