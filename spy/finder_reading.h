// What the finder shows: the window a point on the screen finds, and its
// dialog and control as formfit counts and names them.
#pragma once

#include <windows.h>

#include <string>

// The window under `screen` (in the calling thread's pixels) that the finder
// points at: the topmost top-level window there that is not the finder's own,
// then, inside it, the deepest child window whose rectangle holds the point.
// Among siblings a visible window comes before a hidden one and the smaller
// before the larger (a group box drawn around its controls is a sibling of
// them in many dialogs); hidden and disabled windows are found where nothing
// visible covers the point. Windows of `ownProcess` are passed over (the
// outline's bars), except `finder`: a point on the finder finds nothing and
// sets `onFinder`.
HWND WindowForFinder(POINT screen, DWORD ownProcess, HWND finder, bool* onFinder);

// The finder's fields for `target`, each a line of text.
struct FinderFields {
    std::wstring dialogClass, dialogTitle, dialogNamed, dialogScale;
    std::wstring controlClass, controlIndex, inParent, onScreen, controlText, controlVisible;
    std::wstring lines;   // the AddDialog and AddControl lines, "\r\n" after each
    std::wstring notes;   // what could not be read or written, in words; empty when all was
};

// Reads `target` and its top-level window in their own DPI awareness, as
// formfit inside their program sees them: the index by formfit's own count,
// the scale by formfit's own rule, the lines by the listing's.
FinderFields ReadFinderFields(HWND target);
