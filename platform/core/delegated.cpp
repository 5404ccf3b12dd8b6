// The Win32 calls whose work is mostly the backend's: the pixel format, the
// message box and the display mode. Here what every backend does around
// them: the requests no format offers, the forced failures, the scripted box
// answers and the journal.
#include "backend.h"
#include "failures.h"
#include "journal.h"

#include <cstddef>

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

// Every request names its width, height and depth.
bool namesItsMode(const DEVMODEA& mode) {
    const DWORD named = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    return mode.dmSize >= offsetof(DEVMODEA, dmPelsHeight) + sizeof(DWORD) &&
           (mode.dmFields & named) == named;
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

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    int answer = 0;
    if (!injectedFailure("MessageBoxA", "cannot show the message box") &&
        !scriptedBoxAnswer(answer)) {
        answer = backend::showBox(text, caption, type); // every box of the program has no owner
    }
    journalCall("MessageBoxA", handleValue(owner), answer, [&](TestCall& call) {
        call.boxType = type;
        call.text = text ? text : "";
        call.caption = caption ? caption : "";
    });
    return answer;
}

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    LONG result;
    if (mode) {
        recordRequest(*mode);
    }
    if (injectedFailure("ChangeDisplaySettingsA",
                        mode ? "cannot switch the display mode"
                             : "cannot restore the desktop's display mode")) {
        result = mode ? DISP_CHANGE_BADMODE : DISP_CHANGE_FAILED;
    } else if (mode && !namesItsMode(*mode)) {
        reportFailure("cannot switch the display mode",
                      "the mode record does not name a width, height and depth");
        result = DISP_CHANGE_BADPARAM;
    } else {
        result = mode ? backend::switchMode(*mode) : backend::restoreMode();
    }
    journalCall("ChangeDisplaySettingsA", 0, result, [&](TestCall& call) {
        call.mode = mode ? JournalMode{false, mode->dmPelsWidth, mode->dmPelsHeight,
                                       mode->dmBitsPerPel, flags}
                         : JournalMode{true, 0, 0, 0, flags};
    });
    return result;
}
