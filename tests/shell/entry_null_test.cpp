// The whole program on the null backend: WinMain with the recording scene,
// boxes answered by script, a display that offers only its desktop's 1024x768
// mode. The cases that need SDL, X or the clock's real time are entry_test.cpp's.
#include "support.h"

#include "messages.h"

namespace {

// Runs the whole program with scripted box answers and frames, then checks what the run left
// behind: the call journal, the scene's record, the boxes shown and the globals keepRunning and
// fullscreenWanted. Answers, frames and forced failures must be set before runProgram, which uses
// them up as it goes. Order is checked by reducing the journal to a chosen set of names, so calls
// outside the set don't disturb the expected list.
const std::set<std::string> Milestones = {"CreateWindowExA", "initScene", "shutdownScene",
                                          "DestroyWindow", "UnregisterClassA"};

TEST_F(ProgramRun, HooksRunAroundEachWindowAcrossAToggle) {
    testAnswerBoxes({IDNO, IDOK}); // windowed first; the toggle's switch is then refused
    // Each entry holds a frame, an action and the opening it applies to, counted from 1. Frames
    // count anew after each opening, so the quit comes in frame 3 of the second window.
    playFrames({{3, requestModeToggle, 1}, {3, requestQuit, 2}});
    EXPECT_EQ(runProgram(), 0);
    // The class is unregistered once, after the last window, although the toggle destroys and
    // creates a window.
    EXPECT_EQ(callNames(testJournal(), 0, Milestones),
              (std::vector<std::string>{"CreateWindowExA", "initScene", "shutdownScene",
                                        "DestroyWindow", "CreateWindowExA", "initScene",
                                        "shutdownScene", "DestroyWindow", "UnregisterClassA"}));
    ASSERT_EQ(sceneRecord.openings.size(), 2u);
    for (const OpeningSnapshot& opening : sceneRecord.openings) {
        EXPECT_TRUE(opening.contextCurrent);
        EXPECT_TRUE(opening.visible);
        EXPECT_TRUE(opening.keysClear);
    }
    EXPECT_EQ(sceneRecord.openings[0].fullscreen, 0);
    EXPECT_EQ(sceneRecord.openings[1].fullscreen, 0); // asked for, refused
    EXPECT_EQ(fullscreenWanted, 1);                   // the refusal leaves the wish alone
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{"Would You Like To Run In Fullscreen Mode?",
                                        "Mode Switch Failed.\nRunning In Windowed Mode."}));

    // shutdownScene runs while the context is still current: before closeWindow lets go of it.
    const std::vector<TestCall> journal = testJournal();
    const size_t shutdown = findCall(journal, "shutdownScene");
    const size_t released = findCall(journal, "wglMakeCurrent", shutdown);
    ASSERT_NE(released, NotFound);
    EXPECT_EQ(journal[released].context, 0u);
    // The first DestroyWindow of the whole journal is also the first one after the release, so no
    // window went away while its context was still current.
    EXPECT_EQ(findCall(journal, "DestroyWindow"), findCall(journal, "DestroyWindow", released));
}

TEST_F(ProgramRun, TheQuittingFrameIsDrawnAndSwappedBeforeTheQuitIsTaken) {
    testAnswerBoxes({IDNO});
    playFrames({{2, requestQuit}});
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(keepRunning, 0);
    const std::vector<TestCall> journal = testJournal();
    const size_t lastUpdate = findLastCall(journal, "updateScene");
    ASSERT_NE(lastUpdate, NotFound);
    const std::set<std::string> frameAndQueue = {"updateScene", "drawScene", "SwapBuffers",
                                                 "PeekMessageA", "shutdownScene"};
    EXPECT_EQ(callNames(journal, lastUpdate, frameAndQueue),
              (std::vector<std::string>{"updateScene", "drawScene", "SwapBuffers", "PeekMessageA",
                                        "shutdownScene"}));
    EXPECT_EQ(testCalls("PeekMessageA").back().msg.message, static_cast<UINT>(WM_QUIT));
    // The quit was asked for in frame 2 and no third update followed.
    EXPECT_EQ(sceneRecord.elapsed.size(), 2u);
}

TEST_F(ProgramRun, QuitAndToggleInOneFrameEndTheProgram) {
    testAnswerBoxes({IDNO});
    // As Escape and F1 held together: the quit is asked for first.
    playFrames({{2, requestQuit}, {2, requestModeToggle}});
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(testCalls("CreateWindowExA").size(), 1u);
    // WM_QUIT is queued ahead of the toggle message and ends the loop, so the toggle is never
    // dispatched and the wish keeps the answer to the first box.
    EXPECT_EQ(fullscreenWanted, 0);
    for (const TestCall& call : testCalls("DispatchMessageA")) {
        EXPECT_NE(call.msg.message, ModeToggleMessage);
    }
    MSG leftOver;
    EXPECT_FALSE(PeekMessageA(&leftOver, NULL, 0, 0, PM_REMOVE)); // dropped with the window
}

TEST_F(ProgramRun, AFailedInitSceneQuitsAfterShuttingTheSceneDown) {
    testAnswerBoxes({IDNO});
    sceneInitResult = 0;
    EXPECT_EQ(runProgram(), 0);
    EXPECT_TRUE(sceneRecord.elapsed.empty());
    // shutdownScene runs even though initScene failed, so it has to cope with a scene that was not
    // fully set up.
    EXPECT_EQ(callNames(testJournal(), 0, Milestones),
              (std::vector<std::string>{"CreateWindowExA", "initScene", "shutdownScene",
                                        "DestroyWindow", "UnregisterClassA"}));
    EXPECT_EQ(keepRunning, 0);
    EXPECT_EQ(boxTexts().size(), 1u);
}

TEST_F(ProgramRun, AFailedRegistrationShowsTwoBoxesAndReturnsMinusOne) {
    // The first answer is for the fullscreen question, the other two for the error boxes.
    testAnswerBoxes({IDNO, IDOK, IDOK});
    testFailCall("RegisterClassExA");
    EXPECT_EQ(runProgram(), -1);
    const std::vector<TestCall> boxes = testCalls("MessageBoxA");
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, "Start FullScreen?");
    EXPECT_EQ(boxes[0].boxType, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(boxes[1].text, "RegisterClassEx Failed!");
    EXPECT_EQ(boxes[2].text, "Error Registering Window Class!");
    for (size_t i = 1; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].caption, "Error");
        EXPECT_EQ(boxes[i].boxType, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        // No window exists yet, so the error boxes have no owner.
        EXPECT_EQ(boxes[i].handle, 0u);
    }
    EXPECT_TRUE(testCalls("CreateWindowExA").empty());
    EXPECT_TRUE(sceneRecord.openings.empty());
}

struct OpeningFailure {
    const char* name;
    const char* call;
    int after;                       // openings that succeed first
    std::vector<std::string> after_; // what follows the failing call
};

// GoogleTest finds this by its name and prints the case's name in messages instead of the object's
// raw bytes.
void PrintTo(const OpeningFailure& failure, std::ostream* out) {
    *out << failure.name;
}

class FailedProgramOpening : public ProgramRun,
                             public ::testing::WithParamInterface<OpeningFailure> {};

TEST_P(FailedProgramOpening, ShowsTheErrorAndEndsWithoutClosingAnything) {
    const OpeningFailure& failure = GetParam();
    // After a toggle all three answers are used: the question, the refused mode switch and the
    // final error. A failing first window uses only two.
    testAnswerBoxes({IDNO, IDOK, IDOK});
    // The call succeeds failure.after times before it fails. With CreateWindowExA and 1, the first
    // window opens normally and the one after the toggle fails.
    testFailCall(failure.call, failure.after);
    playFrames({{2, requestModeToggle}});
    EXPECT_EQ(runProgram(), 1); // a failure, not a normal end
    EXPECT_EQ(keepRunning, 0);
    const TestCall lastBox = testCalls("MessageBoxA").back();
    EXPECT_EQ(lastBox.text, "Error Creating OpenGL Window");
    EXPECT_EQ(lastBox.caption, "Error");
    EXPECT_EQ(lastBox.boxType, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(static_cast<int>(sceneRecord.openings.size()), failure.after);
    // Only openings that succeeded are shut down; the failed one never reached initScene.
    EXPECT_EQ(sceneRecord.shutdownCalls, failure.after);

    // After the failing call: the opening's own undoing, the box and the unregistering;
    // neither shutdownScene nor closeWindow.
    const std::vector<TestCall> journal = testJournal();
    // The last such call is the failing one: after a toggle, CreateWindowExA is in the journal
    // twice and the first succeeded.
    const size_t failed = findLastCall(journal, failure.call);
    ASSERT_NE(failed, NotFound);
    const std::set<std::string> anything = {
        "wglMakeCurrent",         "wglDeleteContext", "ReleaseDC",
        "DestroyWindow",          "shutdownScene",    "MessageBoxA",
        "ChangeDisplaySettingsA", "ShowCursor",       "UnregisterClassA"};
    EXPECT_EQ(callNames(journal, failed + 1, anything), failure.after_);
}

// GetDC fails when the window already exists, so the opening destroys it before the box; when
// CreateWindowExA itself fails there is nothing to destroy. The names become part of the test
// names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    FirstOrAfterAToggle, FailedProgramOpening,
    ::testing::Values(
        OpeningFailure{
            "FirstWindow", "GetDC", 0, {"DestroyWindow", "MessageBoxA", "UnregisterClassA"}},
        OpeningFailure{
            "WindowAfterAToggle", "CreateWindowExA", 1, {"MessageBoxA", "UnregisterClassA"}}),
    [](const ::testing::TestParamInfo<OpeningFailure>& info) { return info.param.name; });

} // namespace
