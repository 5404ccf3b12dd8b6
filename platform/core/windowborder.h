// The frame a desktop's captioned window has, which AdjustWindowRectEx adds
// and CreateWindowExA takes off again (the program's framed window); a popup
// has none. The program's windows have no menu, and their extended styles
// add no frame. The SDL and the null backends' windows have it.
#pragma once

#include <windows.h>

namespace pegdrop::platform {

constexpr int FrameSide = 8;      // left, right and bottom border
constexpr int CaptionHeight = 23; // the caption bar above the top border

inline RECT desktopFrameInsets(DWORD style) {
    if ((style & WS_CAPTION) != WS_CAPTION) {
        return RECT{0, 0, 0, 0};
    }
    return RECT{FrameSide, FrameSide + CaptionHeight, FrameSide, FrameSide};
}

} // namespace pegdrop::platform
