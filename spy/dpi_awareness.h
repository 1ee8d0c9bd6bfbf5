// The spy measures another program's windows. Windows scales what a program
// that is not DPI aware sees of the screen (rectangles, client widths, the
// screen size), and quorvel_formfit, inside the file manager, sees what the
// file manager's thread sees. The spy is DPI aware by its manifest and takes
// on the target window's awareness for its own thread, so that it measures
// in the file manager's pixels.
#pragma once

#include <windows.h>

// Puts the calling thread into `window`'s DPI awareness, where Windows has
// the calls (looked up at run time: Windows 10 version 1607 and later).
// Answers false when it could not, and the thread keeps the process's
// awareness.
bool TakeDpiAwarenessOf(HWND window);

// The same for as long as the record lives: the thread's own awareness comes
// back at its end. A window of the spy's own (the finder) measures another
// program's windows this way, between its own messages.
class DpiAwarenessOf {
public:
    explicit DpiAwarenessOf(HWND window);
    ~DpiAwarenessOf();
    DpiAwarenessOf(const DpiAwarenessOf&) = delete;
    DpiAwarenessOf& operator=(const DpiAwarenessOf&) = delete;

private:
    DPI_AWARENESS_CONTEXT before_;
};

#include <string>

// GetSystemDpiForProcess: the system DPI that a process took at its start.
typedef UINT(WINAPI* SystemDpiForProcessCall)(HANDLE process);

// The call where Windows has it (looked up at run time: Windows 10 version
// 1803 and later), else null.
SystemDpiForProcessCall SystemDpiForProcessOfThisSystem();

// A program keeps the system DPI of its start. After the user changed the
// display scale, a file manager started before measures its dialogs at the
// old one, and the spy, started after, sees them at the new one. Answers the
// listing's line that says so when the system DPI of `window`'s process and
// the spy's own differ, as `query` tells them; empty when they agree or
// cannot be told (no call, a process that cannot be opened, no answer).
std::wstring SystemDpiNote(HWND window, SystemDpiForProcessCall query);
