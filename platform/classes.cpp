// The window class registry and the module handle that stands for the program.
#include "layer.h"

#include <strings.h>

namespace {

// A class name pointer below 0x10000 is an atom in disguise, as on Windows.
bool isAtom(LPCSTR name) {
    return reinterpret_cast<uintptr_t>(name) < 0x10000;
}

} // namespace

HINSTANCE platformModuleInstance() {
    // The conventional load address of a program image: non-null and always the same.
    return handleFrom<HINSTANCE>(0x400000);
}

ClassRecord* findClass(LPCSTR name) {
    if (name == nullptr) {
        return nullptr;
    }
    LayerState& state = layer();
    if (isAtom(name)) {
        auto found = state.classes.find(static_cast<ATOM>(reinterpret_cast<uintptr_t>(name)));
        return found == state.classes.end() ? nullptr : &found->second;
    }
    for (auto& entry : state.classes) {
        if (strcasecmp(entry.second.name.c_str(), name) == 0) { // class names ignore case
            return &entry.second;
        }
    }
    return nullptr;
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    ATOM atom = 0;
    if (windowClass) {
        recordRequest(*windowClass);
    }
    const char* name =
        windowClass && !isAtom(windowClass->lpszClassName) ? windowClass->lpszClassName : nullptr;
    const char* const what = "cannot register the window class";
    if (injectedFailure("RegisterClassExA", what)) {
        // refused; already reported
    } else if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXA) || !name ||
               name[0] == '\0' || !windowClass->lpfnWndProc) {
        reportFailure(what, "the class record is incomplete");
    } else if (findClass(name)) {
        reportFailure(what, "a class of that name is already registered");
    } else {
        LayerState& state = layer();
        std::lock_guard<std::recursive_mutex> guard(state.lock);
        atom = state.nextAtom++;
        state.classes[atom] = ClassRecord{atom, name, windowClass->style, windowClass->lpfnWndProc,
                                          windowClass->hInstance};
    }
    journalCall("RegisterClassExA", 0,
                {windowClass ? windowClass->style : 0, windowClass ? windowClass->cbSize : 0}, atom,
                name);
    return atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    BOOL done = FALSE;
    ClassRecord* record = findClass(className);
    if (record && record->instance == instance) {
        LayerState& state = layer();
        bool inUse = false;
        for (const auto& entry : state.windows) {
            inUse = inUse || entry.second.classAtom == record->atom;
        }
        // As on Windows, a class cannot go while windows of it exist.
        if (!inUse) {
            std::lock_guard<std::recursive_mutex> guard(state.lock);
            state.classes.erase(record->atom);
            done = TRUE;
        }
    }
    journalCall("UnregisterClassA", 0, {}, done, isAtom(className) ? nullptr : className);
    return done;
}
