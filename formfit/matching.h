// Which definition applies to a window being shown (its class must equal the
// definition's class and every condition of the definition must hold), and
// which controls of the dialog its edits bind to. Each test can work from one
// walk of the dialog's descendants taken beforehand, so that a show walks
// them once for its conditions and its discovery together.
#pragma once

#include <windows.h>

#include "definitions.h"

// Reads a window's text; answers its length. Inside the file manager's
// process the library reads with GetWindowTextW (the default when null); a
// tool in another process must send WM_GETTEXT instead.
typedef int (*WindowTextReader)(HWND window, wchar_t* out, int outChars);

// The one class test of the library: class names are compared without
// regard to case.
bool SameClass(const char* className, const char* wanted);
// A window's class name into `out` (`outBytes` bytes, the name cut to
// outBytes - 1); answers false when it cannot be read or is empty.
bool ReadClassName(HWND window, char* out, int outBytes);

enum {
    MAX_WALKED_WINDOWS = 512,  // descendants one walk holds; a dialog with more is walked by each test
};

// A window's descendants at any depth, in the order the child enumeration
// delivers them, each with its class name ("" when it could not be read:
// such a window matches no class), as one walk found them.
struct WalkedWindow {
    HWND window;
    char className[CLASS_NAME_BYTES];
};
struct DescendantWalk {
    HWND root;
    LONG count;
    bool complete;  // false: the root had more descendants than the walk holds, and it serves no test
    WalkedWindow windows[MAX_WALKED_WINDOWS];
};
// Walks the descendants of `root` once (a null root has none: the top-level
// windows are never walked).
void WalkDescendants(HWND root, DescendantWalk* walk);

// The index of the first definition, in index order, whose class equals
// `className` and whose conditions hold for `window`; -1 when none does.
int SelectDialogDef(HWND window, const char* className, WindowTextReader read = nullptr);

// True when every condition of `def` holds for `window`.
bool ConditionsHold(HWND window, const DialogDef& def, WindowTextReader read = nullptr);
// The first condition of `def` that does not hold for `window` (the
// conditions are tested in order, and no further once one fails), or -1
// when all hold. `walk`, when it is a complete walk of `window`, serves the
// conditions whose base is the dialog.
int FirstFailingCondition(HWND window, const DialogDef& def, WindowTextReader read = nullptr,
                          const DescendantWalk* walk = nullptr);
// One condition: its base is the dialog, or the dialog's parent (its owner,
// for a top-level dialog) with /PARENT.
bool ConditionHolds(const DialogCondition& condition, HWND dialog, WindowTextReader read = nullptr,
                    const DescendantWalk* walk = nullptr);
// True when a condition tests the dialog itself (no /PARENT, and an index of
// 0 or less; its class is not looked at). At its show the dialog is not
// visible yet: formfit sees the show before it is made.
bool ConditionTestsTheDialog(const DialogCondition& condition);
// A condition's target as /VISIBLE reads it at the dialog's show: its own
// visible style. The dialog itself is read as hidden: the watcher looks at it
// before its show is processed, while its style is still clear, and a tool
// that looks at the open dialog must answer as the watcher did. An absent
// window is hidden.
bool VisibleAtShow(HWND window, HWND dialog);
// The window a condition tests: the Nth descendant of its base of its
// class, or with an index of 0 or less the base itself; null when absent.
HWND ConditionTarget(const DialogCondition& condition, HWND dialog, const DescendantWalk* walk = nullptr);

// The `position`-th (1-based) descendant of `window` whose class equals
// `className`, in the order the child enumeration delivers them, at any
// depth; null when there are fewer, when `position` is 0 or less, or when
// `window` is null (a search below no window finds nothing: it never walks
// the top-level windows). A complete walk of `window` serves in place of a
// walk of its own.
HWND FindNthChild(HWND window, const char* className, LONG position, const DescendantWalk* walk = nullptr);
// The reverse, counted as the child enumeration delivers them: the position N
// for which FindNthChild(window, class of child, N) answers `child`; 0 when
// `child` is no descendant of `window` or its class cannot be read.
LONG ChildPosition(HWND window, HWND child);

// The text test of a condition: an empty pattern asks for an empty window
// text, any other pattern for a window text that contains it, ignoring case.
bool TextMatches(HWND window, const wchar_t* pattern, WindowTextReader read = nullptr);

// The controls that one discovery bound to a definition's edits: window
// [g][e] serves edit e of group g (null when there is no such control).
// Every discovery fills a record of its caller's, so a pass keeps what it
// found at show time whatever later shows do.
struct BoundControls {
    LONG foundCount[MAX_GROUPS];
    HWND windows[MAX_GROUPS][MAX_EDITS];
};

// Binds edit e of group g of `def` to the Nth descendant of `container` of
// the group's class, N being the edit's index (1-based, in enumeration order,
// at any depth). A null container binds nothing. A complete walk of
// `container` serves in place of a walk of its own.
void DiscoverControls(HWND container, const DialogDef& def, BoundControls* bound, const DescendantWalk* walk = nullptr);
