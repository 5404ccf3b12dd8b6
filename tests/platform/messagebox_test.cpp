// The layer's message boxes shown for real: the start-up question and the
// refused-switch box answered through the X server, as a user at the keyboard
// would, and a box with no display to show it on.
#include "sdlsupport.h"

#include "messages.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace {

// A shell command that presses `key` in the box titled `caption` once it can be seen, and again
// while it stays up (a key sent just as the box maps may be lost); succeeds
// once the box has gone.
std::string answerCommand(const std::string& caption, const std::string& key) {
    return "for i in $(seq 400); do "
           "w=$(xdotool search --onlyvisible --name '^" +
           caption +
           "$' 2>/dev/null | head -n1); "
           "if [ -n \"$w\" ]; then xdotool windowfocus \"$w\" 2>/dev/null || true; "
           "xdotool key --window \"$w\" " +
           key +
           " 2>/dev/null || true; pressed=1; "
           "elif [ -n \"$pressed\" ]; then exit 0; fi; sleep 0.05; done; "
           "echo 'no box \"" +
           caption + "\" went away; windows:' >&2; xwininfo -root -tree >&2; exit 1";
}

// The user is a process of its own: no second thread of this process may be
// half-way through anything when SDL forks to show a box.
class RealBoxes : public LayerTest {
  protected:
    int runWithAnswers(const std::vector<std::string>& commands) {
        std::string script = "true";
        for (const std::string& command : commands) {
            script += " && (" + command + ")"; // each exits on its own
        }
        const char* arguments[] = {"/bin/sh", "-c", script.c_str(), nullptr};
        pid_t user = 0;
        EXPECT_EQ(posix_spawn(&user, "/bin/sh", nullptr, nullptr,
                              const_cast<char* const*>(arguments), environ),
                  0);
        playFrames({{2, requestQuit}});
        const int exitCode = runProgram();
        int status = -1;
        waitpid(user, &status, 0);
        userStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exitCode;
    }
    int userStatus = -1;
};

TEST_F(RealBoxes, EscapeAnswersNoAndTheWindowIsFramed) {
    EXPECT_EQ(runWithAnswers({answerCommand("Start FullScreen\\?", "Escape")}), 0);
    EXPECT_EQ(userStatus, 0);
    const std::vector<TestCall> boxes = testCalls("MessageBoxA");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].result, IDNO);
    const TestCall create = testCalls("CreateWindowExA").at(0);
    EXPECT_EQ(create.window.style, static_cast<DWORD>(WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(create.window.width, 816);
}

TEST_F(RealBoxes, ReturnAnswersYesAndTheRefusedSwitchIsReportedInASecondBox) {
    EXPECT_EQ(runWithAnswers({answerCommand("Start FullScreen\\?", "Return"),
                              answerCommand("Error", "Return")}),
              0);
    EXPECT_EQ(userStatus, 0);
    const std::vector<TestCall> boxes = testCalls("MessageBoxA");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].result, IDYES);
    EXPECT_EQ(boxes[1].text, "Mode Switch Failed.\nRunning In Windowed Mode.");
    EXPECT_EQ(boxes[1].result, IDOK);
    const TestCall create = testCalls("CreateWindowExA").at(0);
    EXPECT_EQ(create.window.style, static_cast<DWORD>(WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(create.window.width, 800);
    EXPECT_EQ(fullscreenWanted, 1);
}

// No display to be reached: the box is not answered for the user, and the
// program does not go on to fail again on the same missing display. It ends
// with the exit code of a failed opening and one line saying why.
TEST_F(LayerTest, ABoxWithNoDisplayToReachEndsTheProgramWithTheReason) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("DISPLAY", ":65000", 1); // no server there
            unsetenv("WAYLAND_DISPLAY");
            MessageBoxA(NULL, "Would You Like To Run In Fullscreen Mode?", "Start FullScreen?",
                        MB_YESNO | MB_ICONQUESTION);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "^pegdrop: cannot start: cannot connect to the X display \":65000\": "
        "Connection refused\n$");
}

} // namespace
