// Which dialog a command looks at: a handle, the first visible top-level
// window of a class, the window under the mouse pointer after a count-down,
// or else the top window on the screen that is not the spy's own console.
#pragma once

#include <windows.h>

#include <string>

struct TargetChoice {
    enum Kind { TOP_WINDOW, HANDLE, CLASS, PICK } kind = TOP_WINDOW;
    std::wstring value;  // the handle text or the class name as given
};

// Parses "0x1A2B" (or "1A2B"): hexadecimal, nothing after the digits.
bool ParseHandle(const std::wstring& text, HWND* out);

// For a handle written with decimal digits only and no "0x": a hint that it
// is read as hexadecimal, with the handle the decimal number would be (and
// whether that is a window). Empty for any other text.
std::wstring HexadecimalHint(const std::wstring& text);

// Finds the target. A control's handle stands for its dialog, with a note on
// standard error; so does a handle written with decimal digits only. On failure answers null and says why in one line.
// --pick counts down on standard error, one line a second.
HWND FindTarget(const TargetChoice& choice, std::wstring* reason);

// The default target: the topmost visible top-level window in the Z order
// that a user works in, passing over `console` (the spy's console window)
// and the window that owns it (a terminal that hosts the console), tool
// windows, minimised and cloaked windows, the taskbar and the desktop. With
// the console in front, that is the window the user was in before it.
HWND TopWindowBesides(HWND console);

// Windows 8 and later keep some windows visible but cloaked (suspended apps,
// windows on other virtual desktops): drawn nowhere.
bool Cloaked(HWND window);
