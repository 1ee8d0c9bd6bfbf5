// Drives formfit-spy's finder as a user does: starts it, moves the mouse with
// SendInput from its crosshair onto a window, and reads its fields by their
// control ids. The caller's thread owns the windows pointed at, so every wait
// pumps its messages through `pump` (the finder sends them WM_GETTEXT).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "../../spy/finder_ids.h"

class FinderDriver {
public:
    typedef std::function<void(DWORD ms)> Pump;

    explicit FinderDriver(Pump pump) : pump_(pump) {}
    ~FinderDriver() {
        if (process_.hProcess) {
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
    }
    FinderDriver(const FinderDriver&) = delete;
    FinderDriver& operator=(const FinderDriver&) = delete;

    // Starts `spyExe finder` and waits for its window; false when none came.
    bool Start(const std::wstring& spyExe) {
        std::wstring line = L"\"" + spyExe + L"\" finder";
        std::vector<wchar_t> buffer(line.begin(), line.end());
        buffer.push_back(0);
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_))
            return false;
        return Until([&] { return (window_ = FindOwnWindow(L"#32770")) != nullptr && IsWindowVisible(window_); });
    }

    HWND Window() const { return window_; }

    // The finder's windows of `className` (its outline's bars, for one).
    std::vector<HWND> WindowsOfClass(const wchar_t* className) const {
        Search search = {process_.dwProcessId, className, {}};
        EnumWindows(Collect, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // How many bars of the finder's outline are shown: 4 while it outlines a window.
    int ShownOutlineBars() const {
        int shown = 0;
        for (HWND bar : WindowsOfClass(FINDER_OUTLINE_CLASS)) shown += IsWindowVisible(bar) ? 1 : 0;
        return shown;
    }

    // The finder, busy reading a window of the caller's, may be waiting for
    // the caller: the wait answers the messages sent meanwhile.
    std::wstring Field(int id) const {
        wchar_t text[1024] = L"";
        DWORD_PTR copied = 0;
        SendMessageTimeoutW(GetDlgItem(window_, id), WM_GETTEXT, 1024, (LPARAM)text, SMTO_NORMAL, 5000, &copied);
        text[1023] = 0;
        return text;
    }

    POINT CenterOf(int id) const { return CenterOfWindow(GetDlgItem(window_, id)); }
    static POINT CenterOfWindow(HWND window) {
        RECT r = {0, 0, 0, 0};
        GetWindowRect(window, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // Presses the mouse button on the crosshair and moves, in a few steps,
    // to `to`, keeping the button down; then waits until `arrived` holds.
    bool DragTo(POINT to, const std::function<bool()>& arrived) {
        POINT from = CenterOf(IDC_FINDER_CROSSHAIR);
        // Under Wine a late report of an earlier place of the pointer can
        // land a press there: the press is made again until the finder has
        // taken the mouse (its thread's capture, which GetGUIThreadInfo tells).
        bool pressed = false;
        for (int attempt = 0; attempt < 3 && !pressed; ++attempt) {
            if (!Settle(from)) return false;
            Button(MOUSEEVENTF_LEFTDOWN);
            pressed = UntilWithin(2000, [&] { return CaptureOfFinder() == window_; });
            if (!pressed) Button(MOUSEEVENTF_LEFTUP);
        }
        if (!pressed) return false;
        const int steps = 4;
        for (int i = 1; i <= steps; ++i) {
            MoveTo(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
            pump_(20);
        }
        to_ = to;
        // A late report of an earlier place may take the pointer back there
        // after it arrived: it is moved again until the finder has arrived.
        DWORD start = GetTickCount();
        while (GetTickCount() - start < 10000) {
            if (arrived()) return true;
            if (!There(to)) MoveTo(to);
            pump_(50);
        }
        return arrived();
    }
    // Lets go of the button where the last drag went.
    bool Release(const std::function<bool()>& done) {
        if (!Settle(to_)) return false;
        Button(MOUSEEVENTF_LEFTUP);
        return Until(done);
    }
    bool PressKey(WORD key, const std::function<bool()>& done) {
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_KEYBOARD;
        input[0].ki.wVk = input[1].ki.wVk = key;
        input[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, input, sizeof(INPUT));
        return Until(done);
    }
    // A click on one of the finder's buttons.
    bool Click(int id, const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!Settle(CenterOf(id))) return false;
            Button(MOUSEEVENTF_LEFTDOWN);
            Button(MOUSEEVENTF_LEFTUP);
            if (UntilWithin(2000, done)) return true;
        }
        return false;
    }

    // Closes the finder's window as its close box does; answers the exit code.
    DWORD Close() {
        PostMessageW(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
        Until([&] { return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; });
        DWORD code = 0xFFFFFFFF;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

    // Pumps until `done` holds, ten seconds at most; answers `done`.
    bool Until(const std::function<bool()>& done) { return UntilWithin(10000, done); }
    bool UntilWithin(DWORD ms, const std::function<bool()>& done) {
        DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > ms) return done();
            pump_(20);
        }
        return true;
    }

    // The window that has the mouse captured on the finder's thread, or null.
    HWND CaptureOfFinder() const {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        DWORD thread = GetWindowThreadProcessId(window_, nullptr);
        return thread && GetGUIThreadInfo(thread, &info) ? info.hwndCapture : nullptr;
    }

    // Moves the pointer and waits until the system has it there, so that a
    // press that follows lands there. Wine moves its pointer on the X display
    // too, and a late report of an earlier place can put it back there: the
    // move is made again until the pointer stays.
    bool Settle(POINT at) {
        to_ = at;
        DWORD start = GetTickCount();
        while (GetTickCount() - start < 10000) {
            MoveTo(at);
            pump_(50);
            if (!There(at)) continue;
            pump_(150);
            if (There(at)) return true;
        }
        return false;
    }
    static bool There(POINT at) {
        POINT now = {0, 0};
        return GetCursorPos(&now) && now.x == at.x && now.y == at.y;
    }

    static void MoveTo(POINT at) {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
        input.mi.dx = (LONG)(((LONGLONG)at.x * 65536 + width - 1) / width);
        input.mi.dy = (LONG)(((LONGLONG)at.y * 65536 + height - 1) / height);
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        SendInput(1, &input, sizeof input);
    }
    static void Button(DWORD flags) {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flags;
        SendInput(1, &input, sizeof input);
    }

private:
    struct Search {
        DWORD process;
        const wchar_t* className;
        std::vector<HWND> found;
    };
    static BOOL CALLBACK Collect(HWND window, LPARAM parameter) {
        Search* search = reinterpret_cast<Search*>(parameter);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t cls[256] = L"";
        GetClassNameW(window, cls, 256);
        if (process == search->process && lstrcmpiW(cls, search->className) == 0) search->found.push_back(window);
        return TRUE;
    }
    HWND FindOwnWindow(const wchar_t* className) const {
        std::vector<HWND> found = WindowsOfClass(className);
        return found.empty() ? nullptr : found[0];
    }

    Pump pump_;
    POINT to_ = {0, 0};  // where the last drag or move went
    PROCESS_INFORMATION process_ = {};
    HWND window_ = nullptr;
};
