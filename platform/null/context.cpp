// The null backend's pixel formats and rendering contexts: one format, RGBA
// with 8 bits a channel, a 24-bit depth and an 8-bit stencil buffer,
// double-buffered; contexts are the core's handles with nothing to draw into,
// and a buffer swap only counts.
#include "backend.h"
#include "records.h"
#include "state.h"

using namespace pegdrop::platform;
using namespace pegdrop::platform::null;

const char* pegdrop::platform::backend::formatRefusal(const WindowEntry&,
                                                      const PIXELFORMATDESCRIPTOR& request) {
    if (request.cDepthBits > 24 || request.cStencilBits > 8 || request.cAlphaBits > 8) {
        return "the format has fewer depth, stencil or alpha bits than asked";
    }
    return nullptr;
}

bool pegdrop::platform::backend::createContext(WindowEntry&, int, const char*) {
    return true;
}

bool pegdrop::platform::backend::makeCurrent(WindowEntry&, int, const char*) {
    return true;
}

void pegdrop::platform::backend::makeNothingCurrent() {}

void pegdrop::platform::backend::deleteContext(int) {}

void pegdrop::platform::backend::swapBuffers(WindowEntry& window) {
    surfaceOf(window).swaps += 1;
}

void pegdrop::platform::backend::frameShown() {}
