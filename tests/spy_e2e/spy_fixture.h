// formfit-spy against the stand-in file manager's dialogs. The dialogs live on
// the test thread, as in the library's own end-to-end tests; formfit-spy.exe
// runs as a child process and reaches them from outside, as a user's spy
// reaches the file manager. While it runs, this thread pumps, so that the
// messages it sends (texts, moves) are answered. The real library, loaded in
// the stand-in host on this thread, is the reference for what the spy says
// and does.
#pragma once

#include "formfit_e2e_fixture.h"

// Topmost windows lie above every other program's windows, and the mouse is
// the session's own: the tests that make such windows or move the mouse take
// turns across the test programs.
const wchar_t kTopmostLock[] = L"QuorvelSpyTopmostWindows";

struct SpyRun {
    DWORD exitCode = 0xFFFFFFFF;
    std::string out;  // standard output, UTF-8
    std::string err;  // standard error
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < out.size()) {
            size_t end = out.find('\n', start);
            if (end == std::string::npos) end = out.size();
            lines.push_back(out.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
    std::string FirstLine() const { return out.substr(0, out.find('\n')); }
};

inline std::wstring HandleArg(HWND window) {
    wchar_t text[32];
    swprintf(text, 32, L"0x%lX", (unsigned long)(ULONG_PTR)window);
    return text;
}

class SpyE2E : public FormfitE2E {
public:
    // For the helpers that build the tests' dialogs.
    using FormfitE2E::CopyMoveDialog;
    using FormfitE2E::Custom;

protected:
    // Runs formfit-spy.exe with `args` while this thread pumps its messages;
    // `creationFlags` as CreateProcess takes them (CREATE_NEW_CONSOLE gives it
    // a console window of its own).
    SpyRun RunSpy(const std::wstring& args, DWORD creationFlags = 0) {
        SpyRun run;
        std::wstring outPath = folder + L"\\spy-out.txt", errPath = folder + L"\\spy-err.txt";
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE out = CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
        HANDLE err = CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = out;
        startup.hStdError = err;
        PROCESS_INFORMATION process = {};
        std::wstring line = L"\"" + BinFile(L"formfit-spy.exe") + L"\" " + args;
        std::vector<wchar_t> buffer(line.begin(), line.end());
        buffer.push_back(0);
        BOOL started = CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, TRUE, creationFlags, nullptr, nullptr, &startup,
                                      &process);
        CloseHandle(out);
        CloseHandle(err);
        if (!started) {
            ADD_FAILURE() << "formfit-spy.exe did not start: " << GetLastError();
            return run;
        }
        DWORD start = GetTickCount();
        for (;;) {
            DWORD woke = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 100, QS_ALLINPUT);
            if (woke == WAIT_OBJECT_0) break;
            StandInHost::Pump(0);
            if (GetTickCount() - start > 60000) {
                ADD_FAILURE() << "formfit-spy.exe " << Narrow(args) << " did not end";
                TerminateProcess(process.hProcess, 99);
                WaitForSingleObject(process.hProcess, 5000);
                break;
            }
        }
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        run.out = ReadFileBytes(outPath);
        run.err = ReadFileBytes(errPath);
        return run;
    }

    // Starts `commandLine` in a console of its own (CREATE_NEW_CONSOLE, as a
    // double click or a new command prompt does), its standard output and
    // error into the file `outPath`, its standard input from `input` (none
    // when null). False when it did not start.
    bool StartInConsoleOfItsOwn(const std::wstring& commandLine, const std::wstring& outPath, HANDLE input,
                                PROCESS_INFORMATION* process) {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE out = CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
        if (out == INVALID_HANDLE_VALUE) return false;
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input;
        startup.hStdOutput = out;
        startup.hStdError = out;
        std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
        buffer.push_back(0);
        BOOL started = CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, TRUE, CREATE_NEW_CONSOLE, nullptr,
                                      nullptr, &startup, process);
        CloseHandle(out);
        return started != 0;
    }

    // Writes a definitions file into the test's folder and answers its path.
    std::wstring DefinitionsFile(const std::vector<std::wstring>& lines, const wchar_t* name = L"defs.qvs") {
        std::string text;
        for (const std::wstring& line : lines) text += Narrow(line) + "\r\n";
        std::wstring path = folder + L"\\" + name;
        EXPECT_TRUE(WriteFileBytes(path, text));
        return path;
    }

    // Runs the definition lines in the real library, as a script would
    // before ModifyDialogs (given in `modifyArgs`).
    void ActivateLines(const std::vector<std::wstring>& lines, const std::wstring& modifyArgs = L"") {
        std::vector<std::wstring> definitions;
        std::wstring args = modifyArgs;
        for (const std::wstring& line : lines) {
            if (line.compare(0, 13, L"ModifyDialogs") == 0) args = line.size() > 14 ? line.substr(14) : L"";
            else definitions.push_back(line);
        }
        Activate(definitions, args);
    }
};

// Every descendant's rectangle (in its parent) and text, and the dialog's
// rectangle and title, in enumeration order: what a layout changes.
struct DialogState {
    std::vector<std::wstring> classes;
    std::vector<RECT> rects;
    std::vector<std::wstring> texts;
};

inline DialogState StateOf(HWND dialog) {
    DialogState state;
    state.classes.push_back(ClassOf(dialog));
    state.rects.push_back(RectInParent(dialog));
    state.texts.push_back(TextOf(dialog));
    for (HWND child : Descendants(dialog)) {
        state.classes.push_back(ClassOf(child));
        state.rects.push_back(RectInParent(child));
        state.texts.push_back(TextOf(child));
    }
    return state;
}

inline bool SameState(const DialogState& a, const DialogState& b) {
    if (a.rects.size() != b.rects.size()) return false;
    for (size_t i = 0; i < a.rects.size(); ++i)
        if (!EqualRect(&a.rects[i], &b.rects[i]) || a.texts[i] != b.texts[i] || a.classes[i] != b.classes[i])
            return false;
    return true;
}

inline void ExpectSameState(const DialogState& actual, const DialogState& expected) {
    ASSERT_EQ(actual.rects.size(), expected.rects.size());
    for (size_t i = 0; i < actual.rects.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "window " << i << " " << Narrow(expected.classes[i]) << " \""
                                          << Narrow(expected.texts[i]) << "\"");
        EXPECT_RECT(actual.rects[i], expected.rects[i]);
        EXPECT_EQ(Narrow(actual.texts[i]), Narrow(expected.texts[i]));
    }
}
