// The file manager's main window as formfit knows it. Inside the file manager
// formfit has it from its host; the spy, outside, finds the same window from
// the dialog it looks at, or is told it with --main.
#pragma once

#include <windows.h>

#include <string>

struct MainWindowChoice {
    enum Rule {
        NOT_FOUND,           // the dialog's process shows no window that can be the main window
        NAMED,               // given with --main
        ROOT_OWNER,          // the dialog's root owner
        WINDOW_OF_PROCESS,   // the one such window of the dialog's process
        LARGEST_OF_PROCESS,  // the largest of several
    };
    Rule rule = NOT_FOUND;
    HWND window = nullptr;
};

// The main window for `dialog`: `named` when not null; else the dialog's root
// owner when that is a visible top-level window of the dialog's process that
// no visible window owns; else the visible top-level windows of that process
// that no visible window owns (an application's hidden window may own its
// main window), the dialog itself left out: the largest of them, measured
// where a minimised one will be restored.
MainWindowChoice FindMainWindow(HWND dialog, HWND named);

// How the choice was made, for the explanation: "the dialog's root owner",
// "named with --main" ...
std::wstring MainWindowRuleWords(const MainWindowChoice& choice);
