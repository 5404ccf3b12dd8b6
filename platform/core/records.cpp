// The shared records (classes, windows, rendering contexts) and their lookups.
#include "records.h"

#include <cstring>

namespace pegdrop::platform {

CoreState& core() {
    static CoreState state{};
    return state;
}

uintptr_t newHandleValue() {
    CoreState& state = core();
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
    int count = 0;
    for (const WindowEntry& entry : core().windows) {
        count += entry.used ? 1 : 0;
    }
    return count;
}

const ClassEntry* findClass(LPCSTR name) {
    if (!name) {
        return nullptr;
    }
    for (const ClassEntry& entry : core().classes) {
        if (entry.used && std::strcmp(entry.name, name) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

int classCount() {
    int count = 0;
    for (const ClassEntry& entry : core().classes) {
        count += entry.used ? 1 : 0;
    }
    return count;
}

ContextEntry* findContext(HGLRC context) {
    for (ContextEntry& entry : core().contexts) {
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
    int count = 0;
    for (const ContextEntry& entry : core().contexts) {
        count += entry.handle ? 1 : 0;
    }
    return count;
}

} // namespace pegdrop::platform
