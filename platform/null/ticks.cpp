// The null backend's clock: it stands still until a test moves it. It calls
// nothing of the layer, so the core's queue may stamp messages with it.
#include "backend.h"
#include "state.h"

uint32_t& pegdrop::platform::null::clockTicks() {
    static uint32_t ticks = 0;
    return ticks;
}

DWORD pegdrop::platform::backend::ticks() {
    return null::clockTicks();
}
