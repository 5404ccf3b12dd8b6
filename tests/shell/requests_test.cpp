// What the shell hands the system, field by field, as the layer received it:
// the window class, the show command and the display-mode request. On an
// 800x600 screen, where the switch to 800x600x32 is granted unless refused here.
#include "support.h"

#include "entry.h"
#include "messages.h"

#include <cstring>

namespace {

struct Field {
    const char* name;
    int64_t got;
    int64_t want;
};

void expectFields(const std::vector<Field>& fields) {
    for (const Field& field : fields) {
        EXPECT_EQ(field.got, field.want) << field.name;
    }
}

int64_t valueOf(const void* pointer) {
    return static_cast<int64_t>(reinterpret_cast<uintptr_t>(pointer));
}

// The fields the program's windows depend on, each for its reason.
TEST_F(ShellWindowTest, TheClassIsRegisteredWithItsFixedFields) {
    const std::vector<WNDCLASSEXA> requests = testClassRequests();
    ASSERT_EQ(requests.size(), 1u);
    const WNDCLASSEXA& request = requests[0];
    ASSERT_NE(request.lpszClassName, nullptr);
    EXPECT_STREQ(request.lpszClassName, "OpenGL");
    const HCURSOR arrow = LoadCursorA(NULL, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    expectFields({
        // Windows refuses a record of another size.
        {"cbSize", request.cbSize, sizeof(WNDCLASSEXA)},
        // The GL context keeps the window's one device context for its life.
        {"own device context", request.style & CS_OWNDC, CS_OWNDC},
        // The shell's procedure, or no message reaches the program.
        {"window procedure", valueOf(reinterpret_cast<const void*>(request.lpfnWndProc)),
         valueOf(reinterpret_cast<const void*>(&handleWindowMessage))},
        // The class is unregistered with the same instance.
        {"instance", valueOf(request.hInstance), valueOf(appClass.instance)},
        // No cursor: the pointer would keep whatever it showed when it came in.
        {"cursor", valueOf(request.hCursor), valueOf(arrow)},
    });
}

struct OpeningCase {
    const char* name;
    int32_t fullscreen;
    bool refused; // the mode switch is refused
};

void PrintTo(const OpeningCase& opening, std::ostream* os) {
    *os << opening.name;
}

class OpeningRequestTest : public ShellWindowTest,
                           public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(OpeningRequestTest, ShowsNormallyAndAsksForExactlyTheFullscreenMode) {
    if (GetParam().refused) {
        testFailCall("ChangeDisplaySettingsA");
    }
    testAnswerBoxes({IDOK}); // a refusal nobody planned fails here, not in a box left open
    window.settings.fullscreen = GetParam().fullscreen;
    ASSERT_EQ(openWindow(window), 1);
    EXPECT_EQ(boxTexts().size(), GetParam().refused ? 1u : 0u);

    const std::vector<TestCall> shows = testCalls("ShowWindow");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].showCommand, SW_SHOWNORMAL);
    EXPECT_EQ(shows[0].handle, reinterpret_cast<uintptr_t>(window.windowHandle));

    const std::vector<DEVMODEA> modes = testModeRequests();
    if (!GetParam().fullscreen) {
        EXPECT_TRUE(modes.empty());
        return;
    }
    ASSERT_EQ(modes.size(), 1u);
    DEVMODEA rest = modes[0];
    expectFields({
        {"dmSize", rest.dmSize, sizeof(DEVMODEA)},
        {"dmFields", rest.dmFields, DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT},
        {"dmPelsWidth", rest.dmPelsWidth, 800},
        {"dmPelsHeight", rest.dmPelsHeight, 600},
        {"dmBitsPerPel", rest.dmBitsPerPel, 32},
    });
    // Nothing else is asked for: no refresh rate, flags, position or driver data.
    rest.dmSize = 0;
    rest.dmFields = 0;
    rest.dmPelsWidth = rest.dmPelsHeight = rest.dmBitsPerPel = 0;
    const unsigned char zero[sizeof rest] = {};
    EXPECT_EQ(std::memcmp(&rest, zero, sizeof rest), 0) << "other fields set";
}

INSTANTIATE_TEST_SUITE_P(Openings, OpeningRequestTest,
                         ::testing::Values(OpeningCase{"Windowed", 0, false},
                                           OpeningCase{"Fullscreen", 1, false},
                                           OpeningCase{"FullscreenRefused", 1, true}),
                         [](const ::testing::TestParamInfo<OpeningCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
