// The shared records (classes, windows, rendering contexts) and their lookups.
#include "records.h"

#include <cstring>

namespace pegdrop::platform {

namespace {

// The entries of a table that are in use.
template <typename Entry, int Size, typename InUse>
int countInUse(const Entry (&entries)[Size], InUse inUse) {
    int count = 0;
    for (const Entry& entry : entries) {
        count += inUse(entry) ? 1 : 0;
    }
    return count;
}

} // namespace

CoreState& core() {
    // Made on the first call and zeroed, so every table slot starts free, every queue empty and no
    // context is current.
    static CoreState state{};
    return state;
}

uintptr_t newHandleValue() {
    CoreState& state = core();
    // Zero means no handle has been given yet. The base itself is not handed out: the first handle
    // is 0x10004, the next 0x10008.
    if (state.nextHandle == 0) {
        state.nextHandle = 0x10000;
    }
    state.nextHandle += 4;
    return state.nextHandle;
}

WindowEntry* findWindow(HWND window) {
    if (!window) {
        return nullptr;
    }
    for (WindowEntry& entry : core().windows) {
        // Both tests are needed: a slot not in use must not match, whatever its handle field
        // holds.
        if (entry.used && entry.handle == window) {
            return &entry;
        }
    }
    return nullptr;
}

WindowEntry* findWindowByDc(HDC deviceContext) {
    for (WindowEntry& entry : core().windows) {
        // A DC is usable only between GetDC and the matching ReleaseDC.
        if (entry.used && deviceContext && entry.deviceContext == deviceContext &&
            entry.deviceHolds > 0) {
            return &entry;
        }
    }
    return nullptr;
}

int slotOf(const WindowEntry& window) {
    // The reference must be to an entry in the table itself, not to a copy, since the slot is its
    // distance from the first entry: windows[2] gives 2.
    return static_cast<int>(&window - core().windows);
}

WindowEntry* firstWindow() {
    for (WindowEntry& entry : core().windows) {
        if (entry.used) {
            return &entry;
        }
    }
    return nullptr;
}

int windowCount() {
    return countInUse(core().windows, [](const WindowEntry& entry) { return entry.used; });
}

const ClassEntry* findClass(LPCSTR name) {
    if (!name) {
        return nullptr;
    }
    for (const ClassEntry& entry : core().classes) {
        // Upper and lower case differ in this comparison.
        if (entry.used && std::strcmp(entry.name, name) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

int classCount() {
    return countInUse(core().classes, [](const ClassEntry& entry) { return entry.used; });
}

ContextEntry* findContext(HGLRC context) {
    for (ContextEntry& entry : core().contexts) {
        // Free slots hold a null handle, so without the first test a null context would match the
        // first free slot.
        if (context && entry.handle == context) {
            return &entry;
        }
    }
    return nullptr;
}

int slotOf(const ContextEntry& context) {
    return static_cast<int>(&context - core().contexts);
}

int contextCount() {
    // Contexts have no used flag; a handle that is not null marks the slot as taken, and
    // wglDeleteContext frees it by clearing the handle.
    return countInUse(core().contexts,
                      [](const ContextEntry& entry) { return entry.handle != NULL; });
}

} // namespace pegdrop::platform
