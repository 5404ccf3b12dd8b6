// The layer's X error trap: an error the server sends while it is up is kept
// with the server's names for it, nothing is printed or ended, and the handler
// that was there before is back once it goes.
// gtest first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>

#include "xerrors.h"

namespace {

int earlierErrors = 0;
int countEarlier(Display*, XErrorEvent*) {
    earlierErrors += 1;
    return 0;
}

TEST(XErrorTrap, KeepsTheRefusedRequestAndGivesTheEarlierHandlerBack) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const XErrorHandler original = XSetErrorHandler(countEarlier);
    const Window noSuchWindow = 0x7fffff; // no client has a window of that id
    {
        pegdrop::platform::XErrorTrap trap;
        EXPECT_TRUE(trap.settle(display));
        XMapWindow(display, noSuchWindow);
        EXPECT_FALSE(trap.settle(display));
        EXPECT_TRUE(trap.caught());
        EXPECT_EQ(trap.reason(), "the X server refused X_MapWindow: BadWindow (invalid Window "
                                 "parameter)");
    }
    EXPECT_EQ(earlierErrors, 0);
    XMapWindow(display, noSuchWindow); // the trap is gone: the earlier handler hears it
    XSync(display, False);
    EXPECT_EQ(earlierErrors, 1);
    XSetErrorHandler(original);
    XCloseDisplay(display);
}

} // namespace
