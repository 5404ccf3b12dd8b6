// Pixel formats, rendering contexts and the buffer swap: what WGL answers,
// written once over the backend's primitives (backend.h, "context"). Here the
// requests no format offers, the handles and which one is current, the
// failures and their lines, and the journal; the backend makes, binds and
// deletes its own context at the slot the table gives it.
#include "backend.h"
#include "failures.h"
#include "journal.h"

using namespace pegdrop::platform;

namespace {

// Each window offers one format (1): double-buffered RGBA with a depth buffer.
constexpr int OnlyPixelFormat = 1;

// Why the window's format cannot serve the request, or null when it can.
// Colour bits are no reason: Windows gives the closest colour depth it has.
const char* refusal(const WindowEntry& window, const PIXELFORMATDESCRIPTOR& request) {
    if (request.nSize != sizeof(PIXELFORMATDESCRIPTOR) || request.nVersion != 1) {
        return "the request is not a version 1 descriptor";
    }
    if (request.iPixelType != PFD_TYPE_RGBA) {
        return "only RGBA formats are offered";
    }
    if ((request.dwFlags & PFD_STEREO) || request.cAccumBits != 0 || request.cAuxBuffers != 0) {
        return "no stereo, accumulation or auxiliary buffers are offered";
    }
    return backend::formatRefusal(window, request);
}

const char* const CannotCreate = "cannot create the rendering context";
const char* const CannotMakeCurrent = "cannot make the rendering context current";
const char* const NoSuchDc = "no such device context";
const char* const NoSuchContext = "no such rendering context";

void makeNothingCurrent() {
    backend::makeNothingCurrent();
    core().currentContext = NULL;
}

ContextEntry* freeContextSlot() {
    for (ContextEntry& entry : core().contexts) {
        if (!entry.handle) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

int ChoosePixelFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR* request) {
    const char* const what = "no pixel format for the request";
    int format = 0;
    const WindowEntry* window = findWindowByDc(deviceContext);
    if (!injectedFailure("ChoosePixelFormat", what) && window && request) {
        if (const char* reason = refusal(*window, *request)) {
            reportFailure(what, reason);
        } else {
            format = OnlyPixelFormat;
        }
    }
    journalCall("ChoosePixelFormat", handleValue(deviceContext), format, [&](TestCall& call) {
        if (request) {
            call.pixelFormat = JournalPixelFormat{request->dwFlags, request->cColorBits,
                                                  request->cDepthBits, request->cStencilBits};
        }
    });
    return format;
}

BOOL SetPixelFormat(HDC deviceContext, int format, const PIXELFORMATDESCRIPTOR* request) {
    const char* const what = "cannot set the pixel format";
    BOOL done = FALSE;
    WindowEntry* window = findWindowByDc(deviceContext);
    // A window's format is set once, and only the one it offers.
    if (!injectedFailure("SetPixelFormat", what) && window && request &&
        format == OnlyPixelFormat && (window->pixelFormat == 0 || window->pixelFormat == format)) {
        if (const char* reason = refusal(*window, *request)) {
            reportFailure(what, reason);
        } else {
            window->pixelFormat = format;
            done = TRUE;
        }
    }
    journalCall("SetPixelFormat", handleValue(deviceContext), done);
    return done;
}

HGLRC wglCreateContext(HDC deviceContext) {
    HGLRC made = NULL;
    WindowEntry* window = findWindowByDc(deviceContext);
    ContextEntry* entry = freeContextSlot();
    if (injectedFailure("wglCreateContext", CannotCreate)) {
        // refused; already reported
    } else if (!window) {
        reportFailure(CannotCreate, NoSuchDc);
    } else if (window->pixelFormat == 0) {
        reportFailure(CannotCreate, "the window has no pixel format yet");
    } else if (!entry) {
        reportFailure(CannotCreate, "too many rendering contexts are open");
    } else if (backend::createContext(*window, slotOf(*entry), CannotCreate)) {
        made = handleFrom<HGLRC>(newHandleValue());
        entry->handle = made; // not current: WGL leaves the thread's context as it was
    }
    journalCall("wglCreateContext", handleValue(deviceContext), handleValue(made));
    return made;
}

BOOL wglMakeCurrent(HDC deviceContext, HGLRC context) {
    BOOL done = FALSE;
    if (!context) {
        done = TRUE; // the DC does not matter then
    } else if (!injectedFailure("wglMakeCurrent", CannotMakeCurrent)) {
        WindowEntry* window = findWindowByDc(deviceContext);
        const ContextEntry* entry = findContext(context);
        if (!window) {
            reportFailure(CannotMakeCurrent, NoSuchDc);
        } else if (!entry) {
            reportFailure(CannotMakeCurrent, NoSuchContext);
        } else if (window->pixelFormat == 0) {
            reportFailure(CannotMakeCurrent, "the window has no pixel format yet");
        } else {
            done = backend::makeCurrent(*window, slotOf(*entry), CannotMakeCurrent) ? TRUE : FALSE;
        }
    }
    if (done && context) {
        core().currentContext = context;
    } else {
        makeNothingCurrent(); // also WGL's rule: a failed call leaves no context current
    }
    journalCall("wglMakeCurrent", handleValue(deviceContext), done,
                [&](TestCall& call) { call.context = handleValue(context); });
    return done;
}

BOOL wglDeleteContext(HGLRC context) {
    BOOL done = FALSE;
    if (ContextEntry* entry = findContext(context)) {
        if (core().currentContext == context) {
            makeNothingCurrent();
        }
        entry->handle = NULL; // gone from the table before the backend lets go of its part
        backend::deleteContext(slotOf(*entry));
        done = TRUE;
    } else {
        reportFailure("cannot delete the rendering context", NoSuchContext);
    }
    journalCall("wglDeleteContext", handleValue(context), done);
    return done;
}

BOOL SwapBuffers(HDC deviceContext) {
    BOOL done = FALSE;
    if (WindowEntry* window = findWindowByDc(deviceContext)) {
        backend::swapBuffers(*window);
        done = TRUE;
        frameSwapped();
    } else {
        reportFailure("cannot swap the buffers", NoSuchDc);
    }
    journalCall("SwapBuffers", handleValue(deviceContext), done);
    if (done) {
        backend::frameShown();
    }
    return done;
}
