// The start-up question and the refused-switch box shown for real and
// answered through the X server, as a user at the keyboard would.
#include "support.h"

#include "entry.h"

#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Waits for the box titled `caption`, gives it the keyboard and presses `key`.
std::string answerCommand(const std::string& caption, const std::string& key) {
    return "for i in $(seq 200); do w=$(xdotool search --name '^" + caption +
           "$' | head -n1); [ -n \"$w\" ] && break; sleep 0.05; done; [ -n \"$w\" ] && "
           "xdotool windowfocus --sync \"$w\" && xdotool key --window \"$w\" " +
           key;
}

class RealBoxes : public LayerTest {
  protected:
    int runWithAnswers(const std::vector<std::string>& commands) {
        std::thread user([&] {
            for (const std::string& command : commands) {
                results.push_back(std::system(command.c_str()));
            }
        });
        sceneOnUpdate = [](AppWindow& window, int frame, uint32_t) {
            if (frame == 2) {
                requestQuit(window);
            }
        };
        const int exitCode =
            WinMain(platformModuleInstance(), NULL, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        user.join();
        return exitCode;
    }
    std::vector<int> results;
};

TEST_F(RealBoxes, EscapeAnswersNoAndTheWindowIsFramed) {
    EXPECT_EQ(runWithAnswers({answerCommand("Start FullScreen\\?", "Escape")}), 0);
    EXPECT_EQ(results, (std::vector<int>{0}));
    const std::vector<TestCall> boxes = testCalls("MessageBoxA");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].result, IDNO);
    const TestCall create = testCalls("CreateWindowExA").at(0);
    EXPECT_EQ(create.values.at(1), WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(create.values.at(4), 816);
}

TEST_F(RealBoxes, ReturnAnswersYesAndTheRefusedSwitchIsReportedInASecondBox) {
    EXPECT_EQ(runWithAnswers({answerCommand("Start FullScreen\\?", "Return"),
                              answerCommand("Error", "Return")}),
              0);
    EXPECT_EQ(results, (std::vector<int>{0, 0}));
    const std::vector<TestCall> boxes = testCalls("MessageBoxA");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].result, IDYES);
    EXPECT_EQ(boxes[1].text, "Mode Switch Failed.\nRunning In Windowed Mode.");
    EXPECT_EQ(boxes[1].result, IDOK);
    const TestCall create = testCalls("CreateWindowExA").at(0);
    EXPECT_EQ(create.values.at(1), WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(create.values.at(4), 800);
    EXPECT_EQ(fullscreenWanted, 1);
}

} // namespace
