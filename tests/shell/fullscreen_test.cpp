// Fullscreen on an 800x600 screen, where the switch to 800x600x32 is granted.
#include "sdlsupport.h"

#include "messages.h"

namespace {

const std::set<std::string> ReleaseCalls = {
    "wglMakeCurrent", "wglDeleteContext",       "ReleaseDC",
    "DestroyWindow",  "ChangeDisplaySettingsA", "ShowCursor"};

TEST_F(ShellWindowTest, FullscreenOpeningSwitchesTheScreenAndHidesTheCursorUntilClosed) {
    window.settings.fullscreen = 1;
    ASSERT_EQ(openWindow(window), 1);
    EXPECT_EQ(window.settings.fullscreen, 1);
    EXPECT_TRUE(boxTexts().empty());
    const TestCall change = testCalls("ChangeDisplaySettingsA").at(0);
    EXPECT_EQ(change.mode, (JournalMode{false, 800, 600, 32, CDS_FULLSCREEN}));
    EXPECT_EQ(change.result, DISP_CHANGE_SUCCESSFUL);
    EXPECT_TRUE(testCounts().displaySwitched);
    EXPECT_EQ(testCounts().cursorCount, -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

    const TestCall create = testCalls("CreateWindowExA").at(0);
    EXPECT_EQ(create.window,
              (JournalWindow{WS_EX_APPWINDOW | WS_EX_TOPMOST, WS_POPUP, 0, 0, 800, 600}));
    EXPECT_TRUE(SDL_GetWindowFlags(testSdlWindow(window.windowHandle)) & SDL_WINDOW_FULLSCREEN);
    const ServerGeometry geometry = serverGeometry(window.windowHandle);
    EXPECT_TRUE(geometry.mapped);
    EXPECT_EQ(geometry.x, 0);
    EXPECT_EQ(geometry.y, 0);
    EXPECT_EQ(geometry.width, 800);
    EXPECT_EQ(geometry.height, 600);
    EXPECT_EQ(testCounts().currentContext, window.glContext);

    const size_t from = testJournal().size();
    closeWindow(window);
    EXPECT_EQ(callNames(testJournal(), from, ReleaseCalls),
              (std::vector<std::string>{"wglMakeCurrent", "wglDeleteContext", "ReleaseDC",
                                        "DestroyWindow", "ChangeDisplaySettingsA", "ShowCursor"}));
    // TearDown checks the desktop mode and the cursor are back.
}

TEST_F(ProgramRun, TogglesBetweenFullscreenAndAFramedWindow) {
    testAnswerBoxes({IDYES});
    playFrames({{2, requestModeToggle, 1}, {2, requestModeToggle, 2}, {2, requestQuit, 3}});
    EXPECT_EQ(runProgram(), 0);
    ASSERT_EQ(sceneRecord.openings.size(), 3u);
    EXPECT_EQ(sceneRecord.openings[0].fullscreen, 1);
    EXPECT_EQ(sceneRecord.openings[1].fullscreen, 0);
    EXPECT_EQ(sceneRecord.openings[2].fullscreen, 1);
    EXPECT_EQ(fullscreenWanted, 1);
    const std::vector<TestCall> creates = testCalls("CreateWindowExA");
    ASSERT_EQ(creates.size(), 3u);
    EXPECT_EQ(creates[0].window.style, static_cast<DWORD>(WS_POPUP));
    EXPECT_EQ(creates[1].window.style, static_cast<DWORD>(WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(creates[2].window.style, static_cast<DWORD>(WS_POPUP));
    EXPECT_EQ(boxTexts().size(), 1u); // no switch was refused
}

} // namespace
