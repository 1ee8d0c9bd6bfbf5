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
