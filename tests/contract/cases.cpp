// One case per step of the backend contract (platform/README.md names each
// case at its step). A window procedure of the cases' own records what it is
// sent and passes everything on to DefWindowProcA, as the shell does with
// what it does not handle.
#include "cases.h"

#include "testcontrol.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LPVOID createParam; // WM_NCCREATE's and WM_CREATE's
};

std::vector<Received> received;
LRESULT lastNcCreateAnswer = -1;

LRESULT CALLBACK recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Received entry{message, wParam, lParam, nullptr};
    if (message == WM_NCCREATE || message == WM_CREATE) {
        entry.createParam = reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams;
    }
    received.push_back(entry);
    const LRESULT answer = DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_NCCREATE) {
        lastNcCreateAnswer = answer;
    }
    return answer;
}

const char* const ClassName = "PegdropContract";
constexpr DWORD FramedStyle = WS_OVERLAPPEDWINDOW;
constexpr int ClientWidth = 320;
constexpr int ClientHeight = 240;
int CreationParameter;
constexpr LPARAM ClientSize = (ClientHeight << 16) | ClientWidth;

std::string hex(unsigned long value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", value);
    return text;
}

std::string names(const std::vector<UINT>& messages) {
    std::string text = "{";
    for (UINT message : messages) {
        text += (text.size() > 1 ? " " : "") + hex(message);
    }
    return text + "}";
}

std::vector<UINT> messagesReceived(size_t from = 0) {
    std::vector<UINT> messages;
    for (size_t i = from; i < received.size(); ++i) {
        messages.push_back(received[i].message);
    }
    return messages;
}

bool registerClass(WNDPROC procedure = recordingProcedure, const char* name = ClassName) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.lpszClassName = name;
    return RegisterClassExA(&windowClass) != 0;
}

// A framed window whose client area is ClientWidth x ClientHeight.
HWND createWindow() {
    RECT outer{0, 0, ClientWidth, ClientHeight};
    AdjustWindowRectEx(&outer, FramedStyle, FALSE, 0);
    return CreateWindowExA(0, ClassName, "Pegdrop contract", FramedStyle, 0, 0,
                           outer.right - outer.left, outer.bottom - outer.top, NULL, NULL,
                           GetModuleHandleA(NULL), &CreationParameter);
}

// A registered class and a shown window, the messages so far forgotten.
struct OpenWindow {
    HWND window = NULL;
    explicit OpenWindow(ContractCheck& check, bool show = true) {
        check.expect(registerClass(), "RegisterClassExA registers the class");
        window = createWindow();
        check.expect(window != NULL, "CreateWindowExA makes the window");
        if (window && show) {
            ShowWindow(window, SW_SHOWNORMAL);
        }
        MSG message;
        while (window && PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        }
        received.clear();
    }
    ~OpenWindow() {
        if (window) {
            DestroyWindow(window);
        }
        UnregisterClassA(ClassName, GetModuleHandleA(NULL));
    }
};

bool isFailureLine(const std::string& line) {
    const char prefix[] = "pegdrop: ";
    const size_t what = sizeof prefix - 1;
    const size_t reason = line.find(": ", what);
    return line.compare(0, what, prefix) == 0 && reason != std::string::npos && reason > what &&
           reason + 2 < line.size() && line.find('\n') == std::string::npos;
}

size_t failureLineCount() {
    return testFailureLines().size();
}

// The newest failure line is one of ours and came since `before`.
void expectFailureLine(ContractCheck& check, size_t before, const std::string& call) {
    const std::vector<std::string> lines = testFailureLines();
    check.expect(lines.size() == before + 1,
                 call + " says one failure line (" + std::to_string(lines.size() - before) + ")");
    if (lines.size() > before) {
        check.expect(isFailureLine(lines.back()),
                     call + "'s line reads \"pegdrop: <what>: <reason>\": " + lines.back());
    }
}

// Steps 1 to 4: the module handle, the arrow, the class registry.
void classesAndTheModuleHandle(ContractCheck& check) {
    check.expect(GetModuleHandleA(NULL) != NULL, "GetModuleHandleA(NULL) is not null");
    check.expect(GetModuleHandleA(NULL) == GetModuleHandleA(NULL), "and always the same");
    check.expect(LoadCursorA(NULL, IDC_ARROW) != NULL, "LoadCursorA gives the arrow");
    check.expect(registerClass(), "RegisterClassExA registers a class");
    const size_t before = failureLineCount();
    check.expect(!registerClass(), "a second class of that name is refused");
    expectFailureLine(check, before, "RegisterClassExA");
    check.expect(!registerClass(nullptr, "PegdropContractIncomplete"),
                 "a class without a procedure is refused");
    const HWND window = createWindow();
    check.expect(!UnregisterClassA(ClassName, GetModuleHandleA(NULL)),
                 "UnregisterClassA refuses while a window of the class exists");
    DestroyWindow(window);
    check.expect(UnregisterClassA(ClassName, GetModuleHandleA(NULL)) != FALSE,
                 "UnregisterClassA once no window of the class is left");
}

// Step 7: WM_NCCREATE, WM_CREATE (with the creation parameter) and a first
// WM_SIZE of the client size, before CreateWindowExA returns.
void createSendsNcCreateCreateAndAFirstSize(ContractCheck& check) {
    check.expect(registerClass(), "RegisterClassExA registers the class");
    received.clear();
    const HWND window = createWindow();
    check.expect(window != NULL, "CreateWindowExA makes the window");
    const std::vector<UINT> expected = {WM_NCCREATE, WM_CREATE, WM_SIZE};
    check.expect(messagesReceived() == expected,
                 "the messages sent are WM_NCCREATE, WM_CREATE, WM_SIZE: " +
                     names(messagesReceived()));
    if (received.size() >= 3) {
        check.expect(received[0].createParam == &CreationParameter &&
                         received[1].createParam == &CreationParameter,
                     "both carry the creation parameter");
        check.expect(received[2].wParam == SIZE_RESTORED && received[2].lParam == ClientSize,
                     "the first WM_SIZE is SIZE_RESTORED with the client size: " +
                         hex(static_cast<unsigned long>(received[2].lParam)));
    }
    check.expect(lastNcCreateAnswer == TRUE, "DefWindowProcA answers WM_NCCREATE with TRUE");
    if (window) {
        DestroyWindow(window);
    }
    UnregisterClassA(ClassName, GetModuleHandleA(NULL));
}

// Step 11: shown and activated, one WM_SIZE with the client size, nothing else.
void showSendsTheClientSize(ContractCheck& check) {
    OpenWindow open(check, false);
    check.expect(ShowWindow(open.window, SW_SHOWNORMAL) == FALSE, "ShowWindow: was hidden");
    const std::vector<UINT> expected = {WM_SIZE};
    check.expect(messagesReceived() == expected,
                 "ShowWindow sends WM_SIZE and nothing else: " + names(messagesReceived()));
    if (!received.empty()) {
        check.expect(received[0].wParam == SIZE_RESTORED && received[0].lParam == ClientSize,
                     "with the client size: " +
                         hex(static_cast<unsigned long>(received[0].lParam)));
    }
    check.expect(ShowWindow(open.window, SW_SHOWNORMAL) != FALSE, "ShowWindow: was shown");
}

// DefWindowProcA: TRUE for WM_NCCREATE, SC_CLOSE and Alt+F4 become WM_CLOSE,
// nothing else is done (WM_CLOSE destroys nothing).
void defWindowProcAnswers(ContractCheck& check) {
    OpenWindow open(check);
    CREATESTRUCTA create{};
    check.expect(DefWindowProcA(open.window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ==
                     TRUE,
                 "WM_NCCREATE is answered with TRUE");
    for (WPARAM command : {WPARAM{SC_CLOSE}, WPARAM{SC_CLOSE | 3}}) {
        received.clear();
        DefWindowProcA(open.window, WM_SYSCOMMAND, command, 0);
        check.expect(messagesReceived() == std::vector<UINT>{WM_CLOSE},
                     "SC_CLOSE (" + hex(command) +
                         ") becomes WM_CLOSE: " + names(messagesReceived()));
    }
    received.clear();
    DefWindowProcA(open.window, WM_SYSKEYDOWN, VK_F4, 0);
    check.expect(messagesReceived() == (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE}),
                 "Alt+F4 becomes SC_CLOSE, then WM_CLOSE: " + names(messagesReceived()));
    received.clear();
    SetWindowLongPtrA(open.window, GWLP_USERDATA, 1234);
    check.expect(DefWindowProcA(open.window, WM_CLOSE, 0, 0) == 0, "WM_CLOSE is answered with 0");
    check.expect(GetWindowLongPtrA(open.window, GWLP_USERDATA) == 1234 && received.empty(),
                 "and destroys nothing: " + names(messagesReceived()));
    for (UINT message : {UINT{WM_KEYDOWN}, UINT{WM_SIZE}, UINT{WM_USER}, UINT{WM_SYSCOMMAND}}) {
        check.expect(DefWindowProcA(open.window, message, VK_F4, 0) == 0 && received.empty(),
                     "nothing is done for " + hex(message) + ": " + names(messagesReceived()));
    }
}

// Step 13: posted messages in order, the window and range filters, PM_NOREMOVE.
void theQueueAndItsFilters(ContractCheck& check) {
    OpenWindow open(check);
    const DWORD before = GetTickCount();
    for (UINT offset = 1; offset <= 3; ++offset) {
        check.expect(PostMessageA(open.window, WM_USER + offset, offset, 10 * offset) != FALSE,
                     "PostMessageA to the window");
    }
    check.expect(!PostMessageA(NULL, WM_USER, 0, 0), "PostMessageA to no window is refused");
    MSG message{};
    check.expect(PeekMessageA(&message, open.window, WM_USER + 2, WM_USER + 2, PM_REMOVE) &&
                     message.message == WM_USER + 2,
                 "the range filter takes the second message first: " + hex(message.message));
    check.expect(!PeekMessageA(&message, open.window, WM_USER + 10, WM_USER + 20, PM_REMOVE),
                 "nothing is taken outside the range");
    check.expect(!PeekMessageA(&message, reinterpret_cast<HWND>(0x7FF0), 0, 0, PM_REMOVE),
                 "nothing is taken for another window");
    check.expect(PeekMessageA(&message, NULL, 0, 0, PM_NOREMOVE) && message.message == WM_USER + 1,
                 "PM_NOREMOVE shows the oldest: " + hex(message.message));
    check.expect(PeekMessageA(&message, open.window, 0, 0, PM_REMOVE) &&
                     message.message == WM_USER + 1 && message.wParam == 1 &&
                     message.lParam == 10 && message.hwnd == open.window,
                 "and leaves it to be taken, with its parameters");
    check.expect(message.time - before <= GetTickCount() - before,
                 "stamped with the tick count (step 12)");
    check.expect(PeekMessageA(&message, NULL, 0, 0, PM_REMOVE) && message.message == WM_USER + 3,
                 "then the third");
    check.expect(!PeekMessageA(&message, NULL, 0, 0, PM_REMOVE), "then none");
    PostMessageA(open.window, WM_USER, 0, 0);
    testPushKey(open.window, "KeyQ", true);
    check.expect(PeekMessageA(&message, NULL, 0, 0, PM_REMOVE) && message.message == WM_USER,
                 "posted messages come before keyboard input");
    check.expect(PeekMessageA(&message, NULL, 0, 0, PM_REMOVE) && message.message == WM_KEYDOWN,
                 "then the key: " + hex(message.message));
    testPushKey(open.window, "KeyQ", false);
    PostMessageA(open.window, WM_QUIT, 7, 0);
    check.expect(PeekMessageA(&message, NULL, WM_QUIT, WM_QUIT, PM_REMOVE) &&
                     message.message == WM_QUIT && message.wParam == 7,
                 "WM_QUIT is taken by its own range, before the key");
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
    }
    // Step 14 and 16.
    received.clear();
    PostMessageA(open.window, WM_USER + 5, 0, 0);
    WaitMessage(); // returns at once: something came
    check.expect(PeekMessageA(&message, NULL, 0, 0, PM_REMOVE) && DispatchMessageA(&message) == 0 &&
                     messagesReceived() == std::vector<UINT>{WM_USER + 5},
                 "DispatchMessageA calls the procedure: " + names(messagesReceived()));
}

struct KeyStep {
    const char* code;
    bool down;
    bool altHeld;
    bool repeat;
    UINT message;
    WPARAM virtualKey;
    WORD flags; // lParam's high word
};

// Step 13's keys: virtual keys, KF_REPEAT, system keys with Alt and F10,
// and Alt+F4 through DefWindowProcA as the close command.
void keysAsMessages(ContractCheck& check) {
    OpenWindow open(check);
    const KeyStep steps[] = {
        {"KeyA", true, false, false, WM_KEYDOWN, 'A', 0},
        {"KeyA", true, false, true, WM_KEYDOWN, 'A', KF_REPEAT},
        {"KeyA", false, false, false, WM_KEYUP, 'A', KF_REPEAT | KF_UP},
        {"Escape", true, false, false, WM_KEYDOWN, VK_ESCAPE, 0},
        {"Escape", false, false, false, WM_KEYUP, VK_ESCAPE, KF_REPEAT | KF_UP},
        {"F10", true, false, false, WM_SYSKEYDOWN, VK_F10, 0},
        {"F10", false, false, false, WM_SYSKEYUP, VK_F10, KF_REPEAT | KF_UP},
        {"AltLeft", true, false, false, WM_SYSKEYDOWN, VK_MENU, 0xFFFF},
        {"KeyX", true, true, false, WM_SYSKEYDOWN, 'X', KF_ALTDOWN},
        {"KeyX", false, true, false, WM_SYSKEYUP, 'X', KF_ALTDOWN | KF_REPEAT | KF_UP},
        {"F4", true, true, false, WM_SYSKEYDOWN, VK_F4, KF_ALTDOWN},
        {"F4", false, true, false, WM_SYSKEYUP, VK_F4, 0xFFFF},
        {"AltLeft", false, false, false, WM_SYSKEYUP, VK_MENU, 0xFFFF},
    };
    for (const KeyStep& step : steps) {
        const std::string name = std::string(step.code) + (step.down ? " down" : " up");
        check.expect(testPushKey(open.window, step.code, step.down, step.altHeld, step.repeat),
                     "pushed " + name);
        MSG message{};
        const bool taken = PeekMessageA(&message, open.window, 0, 0, PM_REMOVE) != FALSE;
        check.expect(taken && message.message == step.message && message.wParam == step.virtualKey,
                     name + " is " + hex(step.message) + " " + hex(step.virtualKey) + ": " +
                         (taken ? hex(message.message) + " " + hex(message.wParam) : "none"));
        if (taken && step.flags != 0xFFFF) {
            check.expect(HIWORD(message.lParam) == step.flags && LOWORD(message.lParam) == 1,
                         name + "'s lParam: " + hex(static_cast<unsigned long>(message.lParam)));
        }
        if (taken) {
            received.clear();
            DispatchMessageA(&message);
        }
        if (taken && message.message == WM_SYSKEYDOWN && message.wParam == VK_F4) {
            check.expect(
                messagesReceived() == (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE}),
                "Alt+F4 passed on becomes the close command: " + names(messagesReceived()));
        }
    }
}

// Step 17: WM_DESTROY, the window's posted messages dropped.
void destroySendsWmDestroyAndDropsItsPosts(ContractCheck& check) {
    OpenWindow open(check);
    PostMessageA(open.window, WM_USER, 0, 0);
    check.expect(DestroyWindow(open.window) != FALSE, "DestroyWindow");
    check.expect(messagesReceived() == std::vector<UINT>{WM_DESTROY},
                 "sends WM_DESTROY: " + names(messagesReceived()));
    MSG message;
    check.expect(!PeekMessageA(&message, NULL, 0, 0, PM_REMOVE), "and drops its posted messages");
    check.expect(!DestroyWindow(open.window), "a second DestroyWindow is refused");
    check.expect(!PostMessageA(open.window, WM_USER, 0, 0), "a gone window takes no posts");
    open.window = NULL;
}

// Steps 5 and 18: the cursor's counter.
void showCursorCounts(ContractCheck& check) {
    const int counts[] = {ShowCursor(FALSE), ShowCursor(FALSE), ShowCursor(TRUE), ShowCursor(TRUE)};
    check.expect(counts[0] == -1 && counts[1] == -2 && counts[2] == -1 && counts[3] == 0,
                 "ShowCursor counts -1, -2, -1, 0: " + std::to_string(counts[0]) + " " +
                     std::to_string(counts[1]) + " " + std::to_string(counts[2]) + " " +
                     std::to_string(counts[3]));
}

// Steps 5 and 18: a mode the display does not offer, and a record that names
// no size, are refused with a reason; the desktop's mode back is granted.
void aModeNotOfferedIsRefusedWithAReason(ContractCheck& check) {
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = 12345;
    mode.dmPelsHeight = 678;
    mode.dmBitsPerPel = 32;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    size_t before = failureLineCount();
    check.expect(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL,
                 "12345x678 is refused");
    expectFailureLine(check, before, "ChangeDisplaySettingsA");
    mode.dmFields = 0;
    before = failureLineCount();
    check.expect(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL,
                 "a record naming no size is refused");
    expectFailureLine(check, before, "ChangeDisplaySettingsA");
    check.expect(ChangeDisplaySettingsA(NULL, 0) == DISP_CHANGE_SUCCESSFUL,
                 "the desktop's mode back is granted");
}

// Failures: each failing call says one line, "pegdrop: <what>: <reason>".
void failingCallsSayOneLineEach(ContractCheck& check) {
    size_t before = failureLineCount();
    check.expect(CreateWindowExA(0, "PegdropNoSuchClass", "", FramedStyle, 0, 0, 100, 100, NULL,
                                 NULL, GetModuleHandleA(NULL), NULL) == NULL,
                 "CreateWindowExA of a class not registered fails");
    expectFailureLine(check, before, "CreateWindowExA");
    OpenWindow open(check);
    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_STEREO;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 24;
    request.cDepthBits = 16;
    const HDC deviceContext = GetDC(open.window);
    check.expect(deviceContext != NULL && GetDC(open.window) == deviceContext,
                 "GetDC gives the window's own DC each time");
    before = failureLineCount();
    check.expect(ChoosePixelFormat(deviceContext, &request) == 0, "a stereo format is refused");
    expectFailureLine(check, before, "ChoosePixelFormat");
    ReleaseDC(open.window, deviceContext);
    ReleaseDC(open.window, deviceContext);
}

// Step 6: AdjustWindowRectEx adds the frame that CreateWindowExA takes off
// again: a framed window and a popup of the sizes it gives both have the
// client size asked for (the first WM_SIZE says it).
void theFrameIsAddedAndTakenOff(ContractCheck& check) {
    check.expect(registerClass(), "RegisterClassExA registers the class");
    RECT popup{0, 0, ClientWidth, ClientHeight};
    check.expect(AdjustWindowRectEx(&popup, WS_POPUP, FALSE, 0) != FALSE && popup.left == 0 &&
                     popup.top == 0 && popup.right == ClientWidth && popup.bottom == ClientHeight,
                 "a popup has no frame");
    RECT framed{0, 0, ClientWidth, ClientHeight};
    AdjustWindowRectEx(&framed, FramedStyle, FALSE, 0);
    check.expect(framed.left <= 0 && framed.top <= 0 && framed.right >= ClientWidth &&
                     framed.bottom >= ClientHeight,
                 "a framed window's rectangle grows on every side or stays");
    for (const DWORD style : {FramedStyle, DWORD{WS_POPUP}}) {
        RECT outer{0, 0, ClientWidth, ClientHeight};
        AdjustWindowRectEx(&outer, style, FALSE, 0);
        received.clear();
        const HWND window =
            CreateWindowExA(0, ClassName, "Pegdrop contract", style, 0, 0, outer.right - outer.left,
                            outer.bottom - outer.top, NULL, NULL, GetModuleHandleA(NULL), NULL);
        const bool sized = received.size() == 3 && received[2].message == WM_SIZE;
        check.expect(window != NULL && sized && received[2].lParam == ClientSize,
                     "style " + hex(style) + " gets the client size asked for: " +
                         (sized ? hex(static_cast<unsigned long>(received[2].lParam)) : "none"));
        if (window) {
            DestroyWindow(window);
        }
    }
    UnregisterClassA(ClassName, GetModuleHandleA(NULL));
}

PIXELFORMATDESCRIPTOR formatRequest(BYTE colourBits, BYTE depthBits, BYTE pixelType) {
    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = pixelType;
    request.cColorBits = colourBits;
    request.cDepthBits = depthBits;
    return request;
}

// A window whose DC has its pixel format set, for the context cases.
struct FormattedWindow {
    OpenWindow open;
    HDC deviceContext = NULL;
    explicit FormattedWindow(ContractCheck& check) : open(check) {
        deviceContext = GetDC(open.window);
        const PIXELFORMATDESCRIPTOR request = formatRequest(32, 16, PFD_TYPE_RGBA);
        const int format = ChoosePixelFormat(deviceContext, &request);
        check.expect(format != 0 && SetPixelFormat(deviceContext, format, &request) != FALSE,
                     "the window has its pixel format");
    }
    ~FormattedWindow() { ReleaseDC(open.window, deviceContext); }
};

// Step 9: a double-buffered RGBA request is granted whatever its colour bits
// (the closest the screen has), and the format set once may be set again;
// an index-colour request is refused with a reason.
void pixelFormatsAreDoubleBufferedRgba(ContractCheck& check) {
    OpenWindow open(check);
    const HDC deviceContext = GetDC(open.window);
    int format = 0;
    for (const BYTE colourBits : {BYTE{8}, BYTE{16}, BYTE{24}, BYTE{32}}) {
        const PIXELFORMATDESCRIPTOR request = formatRequest(colourBits, 16, PFD_TYPE_RGBA);
        format = ChoosePixelFormat(deviceContext, &request);
        check.expect(format != 0,
                     std::to_string(colourBits) + " colour bits and 16 depth bits get a format");
    }
    const PIXELFORMATDESCRIPTOR request = formatRequest(32, 16, PFD_TYPE_RGBA);
    check.expect(SetPixelFormat(deviceContext, format, &request) != FALSE, "SetPixelFormat");
    check.expect(SetPixelFormat(deviceContext, format, &request) != FALSE, "the same format again");
    const PIXELFORMATDESCRIPTOR indexed = formatRequest(8, 16, PFD_TYPE_COLORINDEX);
    const size_t before = failureLineCount();
    check.expect(ChoosePixelFormat(deviceContext, &indexed) == 0, "index colour is refused");
    expectFailureLine(check, before, "ChoosePixelFormat");
    ReleaseDC(open.window, deviceContext);
}

// Which context is current, as the core and the backend's own binding say.
void expectCurrent(ContractCheck& check, HGLRC context, const std::string& when) {
    const TestCounts counts = testCounts();
    check.expect(counts.currentContext == context && counts.contextBound == (context != NULL),
                 when + ": " + (context ? "the context is" : "none is") + " current and bound");
}

// Steps 10, 15 and 17: a context is made (not current), made current, swaps,
// is let go and deleted; a failed wglMakeCurrent leaves none current, and
// every failing call says one line.
void contextsAreMadeCurrentAndDeleted(ContractCheck& check) {
    size_t before = failureLineCount();
    {
        OpenWindow bare(check, false);
        const HDC bareDc = GetDC(bare.window);
        before = failureLineCount();
        check.expect(wglCreateContext(bareDc) == NULL,
                     "wglCreateContext refuses a DC without a pixel format");
        expectFailureLine(check, before, "wglCreateContext");
        ReleaseDC(bare.window, bareDc);
    }

    FormattedWindow formatted(check);
    const HDC deviceContext = formatted.deviceContext;
    const HGLRC context = wglCreateContext(deviceContext);
    check.expect(context != NULL && testCounts().glContexts == 1, "wglCreateContext makes one");
    expectCurrent(check, NULL, "made");
    check.expect(wglMakeCurrent(deviceContext, context) != FALSE, "wglMakeCurrent");
    expectCurrent(check, context, "made current");
    const HGLRC stale = reinterpret_cast<HGLRC>(reinterpret_cast<uintptr_t>(context) + 0x1000);
    before = failureLineCount();
    check.expect(!wglMakeCurrent(deviceContext, stale), "wglMakeCurrent of no context fails");
    expectFailureLine(check, before, "wglMakeCurrent");
    expectCurrent(check, NULL, "after a failed wglMakeCurrent");
    check.expect(wglMakeCurrent(deviceContext, context) != FALSE, "current again");
    expectCurrent(check, context, "current again");
    check.expect(SwapBuffers(deviceContext) != FALSE && SwapBuffers(deviceContext) != FALSE,
                 "SwapBuffers, twice (step 15)");
    before = failureLineCount();
    check.expect(!SwapBuffers(reinterpret_cast<HDC>(0x7FF0)), "SwapBuffers of no DC fails");
    expectFailureLine(check, before, "SwapBuffers");
    check.expect(wglMakeCurrent(deviceContext, NULL) != FALSE, "wglMakeCurrent(dc, NULL)");
    expectCurrent(check, NULL, "let go (step 17)");
    check.expect(wglDeleteContext(context) != FALSE && testCounts().glContexts == 0,
                 "wglDeleteContext");
    before = failureLineCount();
    check.expect(!wglDeleteContext(context), "a second wglDeleteContext fails");
    expectFailureLine(check, before, "wglDeleteContext");

    const HGLRC current = wglCreateContext(deviceContext);
    check.expect(current != NULL && wglMakeCurrent(deviceContext, current) != FALSE,
                 "a second context, current");
    check.expect(wglDeleteContext(current) != FALSE, "wglDeleteContext of the current one");
    expectCurrent(check, NULL, "the current one deleted");
}

// Step 2: a box answered from the keyboard. Each row's key is pressed in the
// box, then Enter while it stays up, so a key that does nothing there shows as
// Enter's answer (NoAnswer below). Null and the browser's box answer as a
// Windows box does. The SDL box is SDL's X box, which takes only Return and
// Escape, each for one button: Escape answers a Yes/No box No (else No could
// not be answered from the keyboard), and N does nothing. The difference is
// written down here so that it cannot grow.
constexpr int NoAnswer = 0;

struct BoxKeyRow {
    UINT type;
    const char* key;
    int null, sdl, web;
};

void messageBoxKeys(ContractCheck& check) {
    constexpr UINT ErrorBox = MB_OK | MB_ICONEXCLAMATION;
    constexpr UINT Question = MB_YESNO | MB_ICONQUESTION;
    const BoxKeyRow rows[] = {
        {ErrorBox, "Enter", IDOK, IDOK, IDOK},    {ErrorBox, "Escape", IDOK, IDOK, IDOK},
        {Question, "Enter", IDYES, IDYES, IDYES}, {Question, "Escape", NoAnswer, IDNO, NoAnswer},
        {Question, "KeyN", IDNO, NoAnswer, IDNO},
    };
    const std::string backend = testBackendName();
    const char* const caption = "PegdropContractBox";
    for (const BoxKeyRow& row : rows) {
        const int wanted = backend == "null" ? row.null : backend == "sdl" ? row.sdl : row.web;
        const int enter = (row.type & 0x0F) == MB_YESNO ? IDYES : IDOK;
        const int expected = wanted == NoAnswer ? enter : wanted;
        const std::string name = std::string(row.key) + " in a " +
                                 ((row.type & 0x0F) == MB_YESNO ? "Yes/No" : "OK") + " box";
        check.expect(testPressInNextBox(caption, {row.key, "Enter"}), name + ": keys arranged");
        const int answer = MessageBoxA(NULL, "Answer from the keyboard.", caption, row.type);
        check.expect(testBoxKeysPressed(), name + ": the keys were pressed and the box went");
        check.expect(answer == expected, name + " answers " + std::to_string(expected) + " on " +
                                             backend + ": " + std::to_string(answer));
    }
    const size_t before = failureLineCount();
    constexpr UINT RetryCancel = 0x05; // no box of the program has these buttons
    check.expect(MessageBoxA(NULL, "Not offered.", caption, RetryCancel) == 0,
                 "a box of buttons not offered answers 0");
    expectFailureLine(check, before, "MessageBoxA");
}

} // namespace

void ContractCheck::expect(bool holds, const std::string& what) {
    if (!holds) {
        failures += what + "\n";
    }
}

const ContractCase ContractCases[] = {
    {"ClassesAndTheModuleHandle", classesAndTheModuleHandle},
    {"CreateSendsNcCreateCreateAndAFirstSize", createSendsNcCreateCreateAndAFirstSize},
    {"ShowSendsTheClientSize", showSendsTheClientSize},
    {"DefWindowProcAnswers", defWindowProcAnswers},
    {"TheQueueAndItsFilters", theQueueAndItsFilters},
    {"KeysAsMessages", keysAsMessages},
    {"DestroySendsWmDestroyAndDropsItsPosts", destroySendsWmDestroyAndDropsItsPosts},
    {"ShowCursorCounts", showCursorCounts},
    {"AModeNotOfferedIsRefusedWithAReason", aModeNotOfferedIsRefusedWithAReason},
    {"FailingCallsSayOneLineEach", failingCallsSayOneLineEach},
    {"TheFrameIsAddedAndTakenOff", theFrameIsAddedAndTakenOff},
    {"PixelFormatsAreDoubleBufferedRgba", pixelFormatsAreDoubleBufferedRgba},
    {"ContextsAreMadeCurrentAndDeleted", contextsAreMadeCurrentAndDeleted},
    {"MessageBoxKeys", messageBoxKeys},
};
const int ContractCaseCount = sizeof ContractCases / sizeof ContractCases[0];

std::string runContractCase(const ContractCase& contractCase) {
    testReset();
    received.clear();
    ContractCheck check;
    contractCase.run(check);
    const TestCounts counts = testCounts();
    check.expect(counts.windows == 0 && counts.classes == 0 && counts.cursorCount == 0 &&
                     !counts.displaySwitched && counts.deviceContexts == 0 &&
                     counts.glContexts == 0 && counts.currentContext == NULL,
                 "nothing is left open");
    return check.failures;
}
