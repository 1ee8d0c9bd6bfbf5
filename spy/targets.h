// Which dialog a subcommand looks at: a handle, the first visible top-level
// window of a class, the window under the mouse pointer after a count-down,
// or the foreground window.
#pragma once

#include <windows.h>

#include <string>

struct TargetChoice {
    enum Kind { FOREGROUND, HANDLE, CLASS, PICK } kind = FOREGROUND;
    std::wstring value;  // the handle text or the class name as given
};

// Parses "0x1A2B" (or "1A2B"): hexadecimal, nothing after the digits.
bool ParseHandle(const std::wstring& text, HWND* out);

// Finds the target. On failure answers null and says why in one line.
// --pick counts down on standard error, one line a second.
HWND FindTarget(const TargetChoice& choice, std::wstring* reason);
