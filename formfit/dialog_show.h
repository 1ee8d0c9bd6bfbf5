// What happens when a dialog is shown or hidden: the show plan carried out
// (the layout, position memory and centring) and the passes that come later
// (the delayed layout of a /WAIT definition, the follow-up on the copy/move
// dialog). Everything here runs on the file manager's user-interface thread,
// inside the watcher's hooks: a pass is a window timer on its dialog, which
// the message hook sees when the thread retrieves it.
#pragma once

#include <windows.h>

#include "gate_list.h"

enum {
    MAX_PASSES = 32,         // passes that may be pending at once
    FOLLOW_UP_POLL_MS = 50,  // the follow-up pass looks for the unfolded options this often
};

// A window whose class names a definition is being shown: plans the show,
// starts its passes, and writes the first calls of its layout, restore and
// centring into `list`, which the gate provides (with room behind it for the
// show's run); the rounds after that go to ContinueShow.
void OnDialogShown(HWND dialog, const char* className, GateList* list);
// The next round of the show or pass whose first round wrote into `list`.
void ContinueShow(GateList* list);
// A window is being hidden: its position is remembered (when it was
// restored) and its pending passes end.
void OnDialogHidden(HWND window);
// A window is being destroyed: its pending passes end, and the marks that
// position memory set on it are removed.
void OnWindowDestroyed(HWND window);
// The owner is being minimised or restored: Windows tells each owned window
// with WM_SHOWWINDOW and a cause, and the window's default procedure hides
// or shows it with a plain hide or show while it processes that message.
// Neither is a close or an open of the dialog. Begins when the message
// reaches `window`, ends when its procedure has returned from it. A pending
// follow-up of a window that the change hid stops its timer, and sets it
// again once a change has shown the window.
void OnOwnersChangeBegins(HWND window);
void OnOwnersChangeEnds(HWND window);
// True while `window` processes its owner's minimise or restore: a plain
// show or hide of it now is the owner's. At any other time it is the
// application's.
bool InOwnersChange(HWND window);
// True while any window processes its owner's minimise or restore.
bool OwnersChangesInProgress();
// A WM_TIMER retrieved for `window`: runs the pass it belongs to, writing its
// first calls into `list` (the rounds after that go to ContinueShow), and
// answers true, or answers false when the timer is not one of ours.
bool OnPassTimer(HWND window, UINT_PTR timerId, GateList* list);
// True when the timer belongs to a pending pass of `window`.
bool IsPassTimer(HWND window, UINT_PTR timerId);
// Ends every pending pass. On the user-interface thread its timers are
// stopped too; elsewhere they only lose their meaning.
void CancelAllPasses();
