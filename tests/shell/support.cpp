#include "support.h"

#include "entry.h"
#include "messages.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>

void LayerTest::SetUp() {
    testReset();
    resetScene();
}

void LayerTest::TearDown() {
    const TestCounts counts = testCounts();
    EXPECT_EQ(counts.windows, 0);
    EXPECT_EQ(counts.deviceContexts, 0);
    EXPECT_EQ(counts.glContexts, 0);
    EXPECT_EQ(counts.classes, 0);
    EXPECT_FALSE(counts.displaySwitched);
    EXPECT_EQ(counts.cursorCount, 0);
    EXPECT_FALSE(counts.backendRunning);
    EXPECT_EQ(counts.currentContext, nullptr);
}

void ShellWindowTest::SetUp() {
    LayerTest::SetUp();
    prepareAppWindow(GetModuleHandleA(NULL), appClass, window, keys);
    window.settings.title = "Pegdrop shell test";
    window.settings.fullscreen = 0;
    ASSERT_EQ(registerAppClass(appClass), 1);
}

void ShellWindowTest::TearDown() {
    if (window.windowHandle) {
        closeWindow(window);
    }
    EXPECT_TRUE(UnregisterClassA(appClass.className, appClass.instance));
    LayerTest::TearDown();
}

int ShellWindowTest::openWindowed() {
    for (int32_t& entry : keys.down) {
        entry = 1;
    }
    for (int32_t& entry : keys.pressed) {
        entry = 1;
    }
    window.settings.fullscreen = 0;
    return openWindow(window);
}

void WindowMessages::SetUp() {
    ShellWindowTest::SetUp();
    ASSERT_EQ(openWindowed(), 1);
    keepRunning = 1;
    fullscreenWanted = 0;
}

int WindowMessages::defaultHandlingOf(UINT message, WPARAM wParam) {
    int count = 0;
    for (const TestCall& call : testCalls("DefWindowProcA")) {
        count += call.msg.message == message && call.msg.wParam == wParam;
    }
    return count;
}

std::vector<UINT> pumpWindow(HWND window) {
    std::vector<UINT> taken;
    MSG message;
    while (PeekMessageA(&message, window, 0, 0, PM_REMOVE)) {
        taken.push_back(message.message);
        if (message.message != WM_QUIT) {
            DispatchMessageA(&message);
        }
    }
    return taken;
}

std::vector<std::string> callNames(const std::vector<TestCall>& journal, size_t from,
                                   const std::set<std::string>& only) {
    std::vector<std::string> names;
    for (size_t i = from; i < journal.size(); ++i) {
        if (only.count(journal[i].name)) {
            names.push_back(journal[i].name);
        }
    }
    return names;
}

std::vector<std::string> callNamesWhere(const std::vector<TestCall>& journal, size_t from,
                                        const std::function<bool(const TestCall&)>& match) {
    std::vector<std::string> names;
    for (size_t i = from; i < journal.size(); ++i) {
        if (match(journal[i])) {
            names.push_back(journal[i].name);
        }
    }
    return names;
}

size_t findCall(const std::vector<TestCall>& journal, const std::string& name, size_t from) {
    return findCallWhere(
        journal, [&name](const TestCall& call) { return call.name == name; }, from);
}

size_t findLastCall(const std::vector<TestCall>& journal, const std::string& name) {
    for (size_t i = journal.size(); i-- > 0;) {
        if (journal[i].name == name) {
            return i;
        }
    }
    return NotFound;
}

bool isWindowMessage(const TestCall& call, UINT message) {
    return call.name == "WindowProc" && call.msg.message == message;
}

int runProgram() {
    return WinMain(GetModuleHandleA(NULL), NULL, const_cast<LPSTR>(""), SW_SHOWNORMAL);
}

void playFrames(std::vector<FrameStep> steps) {
    sceneOnUpdate = [steps](AppWindow& window, int frame, uint32_t) {
        for (const FrameStep& step : steps) {
            if (step.frame == frame &&
                (step.opening == 0 || step.opening == sceneRecord.openings.size())) {
                step.action(window);
            }
        }
    };
}

PIXELFORMATDESCRIPTOR pixelRequest(BYTE colourBits, BYTE depthBits, BYTE stencilBits, DWORD flags,
                                   BYTE pixelType, BYTE accumBits) {
    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = flags;
    request.iPixelType = pixelType;
    request.cColorBits = colourBits;
    request.cDepthBits = depthBits;
    request.cStencilBits = stencilBits;
    request.cAccumBits = accumBits;
    return request;
}

std::vector<std::string> boxTexts() {
    std::vector<std::string> texts;
    for (const TestCall& call : testCalls("MessageBoxA")) {
        texts.push_back(call.text);
    }
    return texts;
}

DEVMODEA modeRequest(DWORD width, DWORD height, DWORD bitsPerPixel) {
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    mode.dmBitsPerPel = bitsPerPixel;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    return mode;
}

std::vector<int> currentViewport() {
    GLint viewport[4] = {-1, -1, -1, -1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return {viewport[0], viewport[1], viewport[2], viewport[3]};
}
