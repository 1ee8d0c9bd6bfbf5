// The stand-in file manager's main window: a plain top-level window of its
// own class, owned by the thread that creates it. That thread plays the file
// manager's user-interface thread.
#pragma once

#include <windows.h>

extern const wchar_t kStandInMainClass[];

// Creates the main window on the calling thread (shown, 800x600 at 100,100).
HWND CreateStandInMainWindow();
