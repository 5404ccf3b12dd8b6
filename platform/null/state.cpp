// The null backend's state, with the display modes a desktop of 1024x768 offers.
#include "state.h"

namespace pegdrop::platform::null {

NullState& state() {
    static NullState nullState{
        0,  {{1024, 768, 32}, {800, 600, 32}, {640, 480, 32}, {800, 600, 16}},
        4,  false,
        {}, {},
        0,  {},
        {}, NULL};
    return nullState;
}

Surface& surfaceOf(const WindowEntry& window) {
    return state().surfaces[slotOf(window)];
}

int contextCount() {
    int count = 0;
    for (HGLRC context : state().contexts) {
        count += context ? 1 : 0;
    }
    return count;
}

} // namespace pegdrop::platform::null
