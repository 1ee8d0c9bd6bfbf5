// Which definition applies to a window being shown: its class must equal the
// definition's class and every condition of the definition must hold.
#pragma once

#include <windows.h>

// The index of the first definition, in index order, whose class equals
// `className` and whose conditions hold for `window`; -1 when none does.
int SelectDialogDef(HWND window, const char* className);

// True when every condition of definition `index` holds for `window`.
bool ConditionsHold(HWND window, int index);

// The `position`-th (1-based) descendant of `window` whose class equals
// `className`, in the order the child enumeration delivers them, at any
// depth; null when there are fewer, when `position` is 0 or less, or when
// `window` is null (a search below no window finds nothing: it never walks
// the top-level windows). Each call keeps its own search state, so searches
// on several threads never disturb one another.
HWND FindNthChild(HWND window, const char* className, LONG position);

// The text test of a condition: an empty pattern asks for an empty window
// text, any other pattern for a window text that contains it, ignoring case.
bool TextMatches(HWND window, const wchar_t* pattern);
