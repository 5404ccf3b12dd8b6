// The null backend's clock: it stands still until a test moves it.
#include "backend.h"
#include "state.h"

DWORD pegdrop::platform::backend::ticks() {
    return null::state().ticks;
}
