// Control layout: what happens to a dialog that a definition applies to when
// it is shown. Controls are moved and resized by offsets given for a dialog
// 532 pixels wide and scaled to the dialog's own client width; then the
// remembered rectangle is restored and the dialog centred.
#pragma once

#include <windows.h>

#include "formfit_state.h"

// The controls that one discovery bound to a definition's edits: window
// [g][e] serves edit e of group g (null when there is no such control).
// Every discovery fills a record of its caller's, so a pass running on a
// thread of its own keeps what it found at show time whatever later shows do.
struct BoundControls {
    LONG foundCount[MAX_GROUPS];
    HWND windows[MAX_GROUPS][MAX_EDITS];
};

// Called by the watcher's hook, on the file manager's user-interface thread,
// for a window being shown whose class names a definition.
void OnDialogShown(HWND dialog, const char* className);

// Binds edit e of group g of definition `index` to the Nth descendant of
// `container` of the group's class, N being the edit's index (1-based, in
// enumeration order, at any depth). A null container binds nothing.
void DiscoverControls(HWND container, int index, BoundControls* bound);

// Applies definition `index` to `window`: the bound controls, then the
// window's own offsets, then its title. `scale` is ScaledReference's value.
// `insideParent`: `window` is a child window (the copy/move dialog's option
// group), so its own offsets move it within its parent's client area.
void ApplyLayout(HWND window, int index, const BoundControls& bound, LONG scale, bool insideParent);

// Moves and resizes a child control by offsets scaled by scale/532; its
// position is taken in the client coordinates of `parent`. All four offsets
// 0: nothing happens.
void MoveControlBy(HWND parent, HWND control, LONG dx, LONG dy, LONG dw, LONG dh, LONG scale);
// Moves and resizes a top-level window by offsets scaled by scale/532.
void MoveDialogBy(HWND window, LONG dx, LONG dy, LONG dw, LONG dh, LONG scale);

// One offset scaled: scale * offset / 532, truncated toward zero, computed
// without overflow and kept within the 32-bit range.
LONG ScaleOffset(LONG scale, LONG offset);

// The numerator of the scale factor for a dialog whose client width is
// `reference` (the denominator is 532): the width itself plus 4 for every
// tenth by which width/532 reaches past 1.0, counted in single precision.
LONG ScaledReferenceFor(LONG reference);
// The same for the reference set by the most recent show.
LONG ScaledReference();

// Centres the dialog over the file manager's main window, or over the
// dialog's parent, by the definition's centring flags. Without a reference
// window the dialog stays where it is.
void CenterDialog(HWND dialog, const DialogDef& def);

// True when the file manager shows its copy options unfolded: ShowCopyOptions
// in section Configuration of the file named by COMMANDER_INI is exactly 1.
bool CopyOptionsPinned();

// Thread routines of the delayed pass (a definition with a wait) and of the
// follow-up pass on the copy/move dialog. Their parameter is the pass's own
// record, filled at show time.
DWORD WINAPI DelayedLayoutThread(LPVOID pass);
DWORD WINAPI FollowUpThread(LPVOID pass);

enum {
    MAX_PASSES = 32,         // passes that may be pending at once
    FOLLOW_UP_POLL_MS = 50,  // the follow-up pass looks for the unfolded options this often
};
