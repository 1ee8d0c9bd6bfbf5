// End-to-end fixture: the built library, copied into a folder of its own (its
// position file lands beside it), loaded by the stand-in host whose main
// window lives on the test thread. That thread is the user-interface thread
// the library watches: dialogs are created and shown on it, and it pumps
// while passes on other threads move them.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "filemanager.h"
#include "standin_host.h"
#include "test_support.h"

class FormfitE2E : public ::testing::Test {
protected:
    StandInHost host;
    std::wstring folder;
    std::wstring library;
    std::vector<HWND> windows;  // destroyed after the test

    void SetUp() override {
        folder = MakeTempDir(L"formfit_e2e");
        library = CopyFileTo(BinFile(L"quorvel_formfit.dll"), folder);
        ASSERT_FALSE(library.empty());
        SetEnvironmentVariableW(L"COMMANDER_INI", nullptr);
        host.MainWindow();
    }
    void TearDown() override {
        for (size_t i = windows.size(); i-- > 0;)
            if (IsWindow(windows[i])) DestroyWindow(windows[i]);
        SetEnvironmentVariableW(L"COMMANDER_INI", nullptr);
    }

    // Points COMMANDER_INI at a file manager INI file with ShowCopyOptions
    // (without the key when negative). Read by the library when it loads.
    void UseFileManagerIni(int showCopyOptions) {
        std::wstring path = WriteFileManagerIni(folder, showCopyOptions);
        ASSERT_FALSE(path.empty());
        SetEnvironmentVariableW(L"COMMANDER_INI", path.c_str());
    }

    // Loads the library, runs the script lines ("Command rest of line") and
    // activates with `modifyArgs`; then gives the watcher time to hook.
    void Activate(const std::vector<std::wstring>& lines, const std::wstring& modifyArgs = L"") {
        std::wstring error;
        ASSERT_TRUE(host.Load(library, &error)) << Narrow(error);
        for (const std::wstring& line : lines) {
            size_t blank = line.find(L' ');
            std::wstring command = line.substr(0, blank);
            std::wstring rest = blank == std::wstring::npos ? L"" : line.substr(blank + 1);
            ASSERT_TRUE(host.Call(command, rest)) << Narrow(line);
        }
        ASSERT_TRUE(host.Call(L"ModifyDialogs", modifyArgs));
        for (const auto& message : host.messages) ADD_FAILURE() << "message: " << Narrow(message.text);
        StandInHost::Pump(500);
    }

    HWND Keep(HWND window) {
        EXPECT_NE(window, nullptr);
        windows.push_back(window);
        return window;
    }
    HWND CopyMoveDialog(const CopyMoveDialogOptions& options = CopyMoveDialogOptions()) {
        return Keep(CreateCopyMoveDialog(host.MainWindow(), options));
    }
    HWND Custom(const wchar_t* className, int width = 532, int height = 200, const wchar_t* title = L"Dialog",
                HWND owner = reinterpret_cast<HWND>(-1)) {
        if (owner == reinterpret_cast<HWND>(-1)) owner = host.MainWindow();
        return Keep(CreateCustomDialog(className, owner, width, height, title));
    }

    // Shows a dialog on this thread and lets it settle.
    static void Show(HWND dialog, DWORD settleMs = 200) {
        ShowWindow(dialog, SW_SHOWNOACTIVATE);
        StandInHost::Pump(settleMs);
    }
    static void Hide(HWND dialog) {
        ShowWindow(dialog, SW_HIDE);
        StandInHost::Pump(50);
    }
    // Pumps until `done` holds or ten seconds have passed; answers `done`.
    static bool PumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 500; ++i) {
            if (done()) return true;
            StandInHost::Pump(20);
        }
        return done();
    }

    bool LibraryMapped() const { return GetModuleHandleW(library.c_str()) != nullptr; }
};

inline RECT WindowRect(HWND window) {
    RECT rect = {0, 0, 0, 0};
    GetWindowRect(window, &rect);
    return rect;
}

inline RECT Offset(RECT r, int dx, int dy, int dw, int dh) {
    return RECT{r.left + dx, r.top + dy, r.right + dx + dw, r.bottom + dy + dh};
}

// The expected effect of an offset at scale s: truncated toward zero.
inline int Scaled(int s, int offset) { return s * offset / 532; }

inline std::string Describe(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top) + ")";
}

// Rectangles of a dialog and all its descendants, each in its parent's
// client coordinates (the dialog's in screen coordinates).
typedef std::map<HWND, RECT> Rects;

inline Rects Snapshot(HWND dialog) {
    Rects rects;
    rects[dialog] = RectInParent(dialog);
    for (HWND child : Descendants(dialog)) rects[child] = RectInParent(child);
    return rects;
}

#define EXPECT_RECT(actual, expected)                                                   \
    do {                                                                                \
        RECT a_ = (actual), e_ = (expected);                                            \
        EXPECT_TRUE(EqualRect(&a_, &e_)) << "actual " << Describe(a_) << " expected " << Describe(e_); \
    } while (0)

// Every window of `expected` stands where it says.
inline void ExpectRects(const Rects& expected) {
    for (const auto& entry : expected) {
        SCOPED_TRACE(Narrow(ClassOf(entry.first) + L" \"" + TextOf(entry.first) + L"\""));
        EXPECT_RECT(RectInParent(entry.first), entry.second);
    }
}
