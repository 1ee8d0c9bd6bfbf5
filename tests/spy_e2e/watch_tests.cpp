// formfit-spy watch beside a running file manager: each dialog shown gets its
// line with the decision the real library makes at that show, the log holds
// the same lines, and Ctrl+C or the file manager's end ends the watch with 0.
#include "spy_fixture.h"

namespace {

// formfit-spy watch running beside the test, in a console of its own (where
// Ctrl+C can reach it); its output lands in files that the test reads as
// they grow. While the test waits it pumps: the spy reads the test's
// windows through messages that this thread answers.
class WatchProcess {
public:
    ~WatchProcess() {
        if (process_.hProcess) {
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
    }

    bool Start(const std::wstring& folder, const std::wstring& args) {
        outPath_ = folder + L"\\watch-out.txt";
        errPath_ = folder + L"\\watch-err.txt";
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE out = CreateFileW(outPath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
        HANDLE err = CreateFileW(errPath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
        startup.hStdOutput = out;
        startup.hStdError = err;
        std::wstring line = L"\"" + BinFile(L"formfit-spy.exe") + L"\" watch " + args;
        std::vector<wchar_t> buffer(line.begin(), line.end());
        buffer.push_back(0);
        BOOL started = CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, TRUE, CREATE_NEW_CONSOLE, nullptr, nullptr,
                                      &startup, &process_);
        CloseHandle(out);
        CloseHandle(err);
        if (!started) ADD_FAILURE() << "formfit-spy.exe did not start: " << GetLastError();
        return started != FALSE;
    }

    std::string Out() const { return ReadFileBytes(outPath_); }
    std::string Err() const { return ReadFileBytes(errPath_); }

    // Pumps until the output holds `text` `count` times, or the spy ended,
    // or a minute has passed.
    bool WaitFor(const std::string& text, int count = 1) {
        DWORD start = GetTickCount();
        for (;;) {
            std::string out = Out();
            int found = 0;
            for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++found;
            if (found >= count) return true;
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0 || GetTickCount() - start > 60000) {
                ADD_FAILURE() << "no \"" << text << "\" (" << count << ") in the watch's output:\n" << out << Err();
                return false;
            }
            StandInHost::Pump(20);
        }
    }

    // Ctrl+C as a user presses it in the spy's console. console_ctrl_c
    // joins that console and raises the event there. Under Wine 8 only this
    // reaches the spy: a test under Wine has no console of its own, and
    // Ctrl+Break sent to a process group fails there (error 12). Windows
    // takes it alike.
    void CtrlC() {
        std::wstring line = L"\"" + BinFile(L"console_ctrl_c.exe") + L"\" " + std::to_wstring(process_.dwProcessId);
        std::vector<wchar_t> buffer(line.begin(), line.end());
        buffer.push_back(0);
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION helper = {};
        ASSERT_TRUE(CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr,
                                   &startup, &helper))
            << GetLastError();
        WaitForSingleObject(helper.hProcess, 30000);
        DWORD code = 99;
        GetExitCodeProcess(helper.hProcess, &code);
        CloseHandle(helper.hProcess);
        CloseHandle(helper.hThread);
        EXPECT_EQ(code, 0u) << "console_ctrl_c: 1 no console, 2 the event refused";
    }

    // Pumps until the spy ends (a minute at most); answers its exit code.
    DWORD Exit() {
        DWORD start = GetTickCount();
        while (MsgWaitForMultipleObjects(1, &process_.hProcess, FALSE, 100, QS_ALLINPUT) != WAIT_OBJECT_0) {
            StandInHost::Pump(0);
            if (GetTickCount() - start > 60000) {
                ADD_FAILURE() << "the watch did not end:\n" << Out() << Err();
                TerminateProcess(process_.hProcess, 99);
                WaitForSingleObject(process_.hProcess, 5000);
                break;
            }
        }
        DWORD code = 0xFFFFFFFF;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION process_ = {};
    std::wstring outPath_, errPath_;
};

std::vector<std::string> LinesOf(const std::string& text) {
    SpyRun run;
    run.out = text;
    return run.Lines();
}

// The lines of shows and hides, without their times.
std::vector<std::string> ShowsAndHides(const std::string& out) {
    std::vector<std::string> events;
    for (const std::string& line : LinesOf(out)) {
        size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        std::string rest = line.substr(blank + 1);
        if (rest.compare(0, 6, "shown ") == 0 || rest.compare(0, 13, "hidden again ") == 0) events.push_back(rest);
    }
    return events;
}

// The stand-in main window of another process.
struct MainSearch {
    DWORD process;
    HWND found;
};

BOOL CALLBACK FindMainWindow(HWND window, LPARAM parameter) {
    MainSearch* search = reinterpret_cast<MainSearch*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search->process || ClassOf(window) != L"QuorvelStandInFileManager") return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

TEST_F(SpyE2E, WatchNamesEachShowWithTheLibrarysDecision) {
    SessionSettingLock turn(kTopmostLock);  // the watch starts a console of its own
    // The first definition's condition holds for one copy of the dialog and
    // fails for the other; its layout renames the dialog, and its /SAVE makes
    // the library mark what it laid out.
    const std::vector<std::wstring> lines = {L"AddDialog QvWatchCond Renamed /SAVE:3",
                                             L"AddCondition TButton 2 /VISIBLE:1", L"AddControl TButton 1 /X:40",
                                             L"AddDialog QvWatchQuick /X:8"};
    ActivateLines(lines);
    std::wstring defs = DefinitionsFile(lines);
    HWND holds = Custom(L"QvWatchCond", 300, 120, L"Holds");
    AddStandInControl(holds, L"TButton", 10, 10, 80, 24, L"OK");
    AddStandInControl(holds, L"TButton", 100, 10, 80, 24, L"More");
    HWND fails = Custom(L"QvWatchCond", 300, 120, L"Fails");
    AddStandInControl(fails, L"TButton", 10, 10, 80, 24, L"OK");
    AddStandInControl(fails, L"TButton", 100, 10, 80, 24, L"More", false);
    HWND quick = Custom(L"QvWatchQuick", 200, 100, L"Quick");
    std::wstring log = folder + L"\\watch.log";

    WatchProcess watch;
    ASSERT_TRUE(watch.Start(folder, L"\"" + defs + L"\" --window " + HandleArg(host.MainWindow()) +
                                        L" --explain -v --log \"" + log + L"\""));
    // From its first look on, the spy plans each show while the dialog is
    // still hidden, as the library plans it at the show, before its layout
    // renames the dialog.
    ASSERT_TRUE(watch.WaitFor("Ctrl+C ends"));

    // Shown twice, the second time planned again once hidden.
    Show(holds);
    ASSERT_TRUE(watch.WaitFor("shown QvWatchCond \"Holds\""));
    EXPECT_EQ(TextOf(holds), L"Renamed");
    Hide(holds);
    ASSERT_TRUE(watch.WaitFor("seen hidden QvWatchCond \"Renamed\""));
    Show(holds);
    ASSERT_TRUE(watch.WaitFor("shown QvWatchCond \"Renamed\""));
    Hide(holds);
    Show(fails);
    Hide(fails);
    // About 50 ms on the screen.
    ShowWindow(quick, SW_SHOWNOACTIVATE);
    StandInHost::Pump(50);
    ShowWindow(quick, SW_HIDE);
    ASSERT_TRUE(watch.WaitFor("hidden again QvWatchQuick"));

    watch.CtrlC();
    EXPECT_EQ(watch.Exit(), 0u) << watch.Err();
    std::string out = watch.Out();

    wchar_t section[16];
    swprintf(section, 16, L"[%X]", (unsigned)(ULONG_PTR)GetPropW(holds, L"HASH"));
    const std::string holdsDecision = "definition 1 (line 1) applies: 1 control moved or resized, title \"Renamed\", "
                                      "remembered position (/SAVE:3, section " + Narrow(section) + "); "
                                      "marked laid out by formfit " + Narrow(section);
    const std::string expected[] = {
        "shown QvWatchCond \"Holds\" " + Narrow(HandleArg(holds)) + ": " + holdsDecision,
        "hidden again QvWatchCond \"Holds\" " + Narrow(HandleArg(holds)),
        "shown QvWatchCond \"Renamed\" " + Narrow(HandleArg(holds)) + ": " + holdsDecision,
        "hidden again QvWatchCond \"Renamed\"",
        "shown QvWatchCond \"Fails\" " + Narrow(HandleArg(fails)) +
            ": no definition applies: definition 1 (line 1): condition 1 (TButton 2 below the dialog /VISIBLE:1) "
            "fails: TButton 2 below the dialog is hidden; not marked by formfit",
        "hidden again QvWatchCond \"Fails\"",
        "shown QvWatchQuick \"Quick\" " + Narrow(HandleArg(quick)) +
            ": definition 2 (line 4) applies: the dialog moved or resized; not marked by formfit",
        "hidden again QvWatchQuick \"Quick\"",
    };
    std::vector<std::string> events = ShowsAndHides(out);
    ASSERT_EQ(events.size(), sizeof expected / sizeof expected[0]) << out;
    for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].compare(0, expected[i].size(), expected[i]), 0)
        << "line " << i << ":\n  " << events[i] << "\nexpected it to begin\n  " << expected[i];

    // --explain: explain's answer under each show line.
    std::vector<std::string> all = LinesOf(out);
    int explained = 0;
    for (size_t i = 0; i + 2 < all.size(); ++i) {
        if (all[i].find(" shown ") == std::string::npos) continue;
        ++explained;
        bool none = all[i].find("no definition applies") != std::string::npos;
        EXPECT_EQ(all[i + 2], none ? "no definition applies" : all[i].find("QvWatchQuick") != std::string::npos
                                                                  ? "definition 2 applies" : "definition 1 applies")
            << out;
    }
    EXPECT_EQ(explained, 4) << out;

    // --log: the same lines, as UTF-8 with a byte-order mark and Windows'
    // line ends.
    std::string logged = ReadFileBytes(log);
    ASSERT_EQ(logged.compare(0, 3, "\xEF\xBB\xBF"), 0) << logged;
    std::string unix;
    for (size_t i = 3; i < logged.size(); ++i)
        if (logged[i] != '\r') unix += logged[i];
    EXPECT_EQ(unix, out);
}

TEST_F(SpyE2E, WatchEndsWithTheFileManager) {
    SessionSettingLock turn(kTopmostLock);  // the watch starts a console of its own
    // A stand-in file manager of its own, which shows a dialog and exits
    // when the test says so.
    std::wstring go = folder + L"\\go.txt";
    std::string script = "dialog QvWatchLast 200 100 Last\r\nwaitfor " + Narrow(go) + "\r\nshow\r\nexit 0\r\n";
    std::wstring scriptPath = folder + L"\\last.qvs";
    ASSERT_TRUE(WriteFileBytes(scriptPath, script));
    std::wstring line = L"\"" + BinFile(L"host.exe") + L"\" \"" + scriptPath + L"\"";
    std::vector<wchar_t> buffer(line.begin(), line.end());
    buffer.push_back(0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION fileManager = {};
    ASSERT_TRUE(CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &fileManager));
    MainSearch search = {fileManager.dwProcessId, nullptr};
    PumpUntil([&] {
        EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    });
    ASSERT_NE(search.found, nullptr);

    std::wstring defs = DefinitionsFile({L"AddDialog QvWatchLast /X:8"});
    WatchProcess watch;
    ASSERT_TRUE(watch.Start(folder, L"\"" + defs + L"\" --window " + HandleArg(search.found)));
    ASSERT_TRUE(watch.WaitFor("Ctrl+C ends"));
    ASSERT_TRUE(WriteFileBytes(go, "go"));
    EXPECT_EQ(watch.Exit(), 0u) << watch.Err();
    WaitForSingleObject(fileManager.hProcess, 10000);
    CloseHandle(fileManager.hProcess);
    CloseHandle(fileManager.hThread);

    std::string out = watch.Out();
    EXPECT_NE(out.find("shown QvWatchLast \"Last\""), std::string::npos) << out;
    std::vector<std::string> lines = LinesOf(out);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(" process " + std::to_string(fileManager.dwProcessId) + " ended: the watch ends"),
              std::string::npos)
        << out;
}
