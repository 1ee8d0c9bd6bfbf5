// formfit-spy's default target: the top window on the screen that is not its
// own console (nor the terminal that owns the console), so that a user who
// types the command in a console gets the dialog they were in before.
#include <algorithm>

#include "spy_fixture.h"
#include "targets.h"

namespace {

HWND TopmostWindow(const wchar_t* title, DWORD exStyle, HWND owner, int show) {
    static const wchar_t kClass[] = L"QvSpyTargetWindow";
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    RegisterClassW(&wc);  // the second time fails: registered already
    HWND window = CreateWindowExW(exStyle | WS_EX_TOPMOST, kClass, title, WS_OVERLAPPEDWINDOW, 40, 40, 300, 200, owner,
                                  nullptr, wc.hInstance, nullptr);
    EXPECT_NE(window, nullptr);
    if (show != SW_HIDE) ShowWindow(window, show);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return window;
}

}  // namespace

TEST(SpyTarget, TheDefaultPassesOverTheConsoleAndWindowsNoOneWorksIn) {
    SessionSettingLock turn(kTopmostLock);
    // Created bottom to top: each later one lies above the earlier ones.
    HWND worked = TopmostWindow(L"worked in", 0, nullptr, SW_SHOWNOACTIVATE);
    HWND terminal = TopmostWindow(L"terminal", 0, nullptr, SW_SHOWNOACTIVATE);
    HWND console = TopmostWindow(L"console", 0, terminal, SW_SHOWNOACTIVATE);
    HWND tool = TopmostWindow(L"tool", WS_EX_TOOLWINDOW, nullptr, SW_SHOWNOACTIVATE);
    HWND minimised = TopmostWindow(L"minimised", 0, nullptr, SW_SHOWMINNOACTIVE);
    HWND hidden = TopmostWindow(L"hidden", 0, nullptr, SW_HIDE);
    StandInHost::Pump(100);
    const struct {
        HWND console;
        HWND expected;
    } cases[] = {
        {console, worked},   // the console and the terminal that owns it
        {terminal, console},  // a console whose owner is none
        {nullptr, console},  // no console at all
        {worked, console},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(TextOf(c.console)));
        EXPECT_EQ(TopWindowBesides(c.console), c.expected) << Narrow(TextOf(TopWindowBesides(c.console)));
    }
    for (HWND window : {hidden, minimised, tool, console, terminal, worked}) DestroyWindow(window);
}

struct ConsoleSearch {
    std::vector<HWND> found;
};

BOOL CALLBACK CollectConsoles(HWND window, LPARAM parameter) {
    if (ClassOf(window) == L"WineConsoleClass") reinterpret_cast<ConsoleSearch*>(parameter)->found.push_back(window);
    return TRUE;
}

std::vector<HWND> ConsoleWindows() {
    ConsoleSearch search;
    EnumWindows(CollectConsoles, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The user's console in front of the dialog, as after typing the command:
// Wine gives a program started with CREATE_NEW_CONSOLE a visible console
// window. The command interpreter in it waits for a line on its input; this
// thread brings the console to the front and then sends the line, and the
// spy runs in that console without a target. Both are made topmost, so that
// no window of another test program comes in between on the shared screen.
TEST_F(SpyE2E, WithoutATargetTheSpyTakesTheWindowBehindItsConsole) {
    SessionSettingLock turn(kTopmostLock);
    HWND dialog = Custom(L"QvSpyBehindConsole", 300, 120, L"Behind the console");
    ShowWindow(dialog, SW_SHOW);
    bool found = false;
    for (int attempt = 0; attempt < 3 && !found; ++attempt) {
        SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        StandInHost::Pump(50);
        std::vector<HWND> before = ConsoleWindows();
        std::wstring outPath = folder + L"\\console-out.txt";
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE input = nullptr, feed = nullptr;
        ASSERT_TRUE(CreatePipe(&input, &feed, &inherit, 0));
        SetHandleInformation(feed, HANDLE_FLAG_INHERIT, 0);
        PROCESS_INFORMATION process = {};
        std::wstring line = L"cmd.exe /c \"set /p ready= & \"" + BinFile(L"formfit-spy.exe") + L"\" list\"";
        ASSERT_TRUE(StartInConsoleOfItsOwn(line, outPath, input, &process));
        CloseHandle(input);
        HWND console = nullptr;
        PumpUntil([&] {
            for (HWND window : ConsoleWindows())
                if (std::find(before.begin(), before.end(), window) == before.end() && IsWindowVisible(window))
                    console = window;
            return console != nullptr;
        });
        ASSERT_NE(console, nullptr) << "no console window";
        SetWindowPos(console, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(console);
        StandInHost::Pump(100);
        EXPECT_EQ(TopWindowBesides(nullptr), console) << "the console is not in front";
        DWORD written = 0;
        WriteFile(feed, "go\r\n", 4, &written, nullptr);
        CloseHandle(feed);
        PumpUntil([&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; });
        DWORD exitCode = 99;
        GetExitCodeProcess(process.hProcess, &exitCode);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        std::string text = ReadFileBytes(outPath);
        EXPECT_EQ(exitCode, 0u) << text;
        EXPECT_EQ(text.find("class WineConsoleClass"), std::string::npos) << text;
        found = text.find("dialog " + Narrow(HandleArg(dialog)) + " class QvSpyBehindConsole") != std::string::npos;
        if (!found) std::cout << "another window came first: " << text.substr(0, text.find('\n')) << "\n";
    }
    EXPECT_TRUE(found);
}
