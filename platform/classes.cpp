// The window class registry, by name, and the module handle that stands for
// the program.
#include "layer.h"

using namespace pegdrop::platform;

namespace {

// What RegisterClassExA gives for success: the program names its class only by its name.
constexpr ATOM RegisteredClass = 0xC000;

} // namespace

const ClassRecord* pegdrop::platform::findClass(LPCSTR name) {
    if (name == nullptr) {
        return nullptr;
    }
    const auto found = layer().classes.find(name);
    return found == layer().classes.end() ? nullptr : &found->second;
}

HINSTANCE platformModuleInstance() {
    // The conventional load address of a program image: non-null and always the same.
    return handleFrom<HINSTANCE>(0x400000);
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    ATOM atom = 0;
    if (windowClass) {
        recordRequest(*windowClass);
    }
    const char* name = windowClass ? windowClass->lpszClassName : nullptr;
    const char* const what = "cannot register the window class";
    if (injectedFailure("RegisterClassExA", what)) {
        // refused; already reported
    } else if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXA) || !name ||
               name[0] == '\0' || !windowClass->lpfnWndProc) {
        reportFailure(what, "the class record is incomplete");
    } else if (findClass(name)) {
        reportFailure(what, "a class of that name is already registered");
    } else {
        layer().classes[name] = ClassRecord{windowClass->lpfnWndProc, windowClass->hInstance};
        atom = RegisteredClass;
    }
    journalCall("RegisterClassExA", 0, atom,
                [&](TestCall& call) { call.className = name ? name : ""; });
    return atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    BOOL done = FALSE;
    const ClassRecord* record = findClass(className);
    if (record && record->instance == instance) {
        LayerState& state = layer();
        bool inUse = false;
        for (const auto& entry : state.windows) {
            inUse = inUse || entry.second.className == className;
        }
        // As on Windows, a class cannot go while windows of it exist.
        if (!inUse) {
            state.classes.erase(className);
            done = TRUE;
        }
    }
    journalCall("UnregisterClassA", 0, done,
                [&](TestCall& call) { call.className = className ? className : ""; });
    return done;
}
