// Reading and changing another process's windows. From outside the owning
// process GetWindowTextW and SetWindowTextW do not reach a control's text
// (they see only what the system keeps for captions); the messages
// WM_GETTEXT and WM_SETTEXT reach the window procedure itself, as the
// library's own calls do inside the file manager. Every message is sent with
// a time-out, so a hung file manager cannot hang the spy.
// Wine differs: its SetWindowTextW sends WM_SETTEXT even to a window of
// another process, and its GetWindowTextW of such a window reads the text
// its server keeps; on Windows neither reaches a control of another process.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

enum { SEND_TIMEOUT_MS = 5000 };

// The window text through WM_GETTEXT, at most outChars - 1 characters; the
// buffer always ends in a terminator. Answers the length read. The shape of
// formfit's text-reader hook, so that conditions read texts this way.
int ReadTextOutside(HWND window, wchar_t* out, int outChars);
std::wstring TextOutside(HWND window);  // whole text, up to 4095 characters

std::wstring ClassNameW(HWND window);
std::string ClassNameA(HWND window);  // as formfit compares them: ANSI, 256 bytes

// One descendant in formfit's counting order.
struct Descendant {
    HWND window;
    int depth;         // 1 for a direct child of the dialog
    std::wstring cls;  // class name
    int index;         // 1-based among the descendants of the same class, counted by formfit's ChildPosition
};
// Every descendant of `dialog` in the order the child enumeration delivers
// them (the order formfit counts in), with depth and per-class index.
std::vector<Descendant> DescendantsInOrder(HWND dialog);

// The rectangle of a child in its parent's client coordinates, of a
// top-level window on the screen.
RECT RectInParentOf(HWND window);
