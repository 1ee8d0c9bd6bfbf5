// Control layout, as geometry: a show's moves, resizes and new texts computed
// as a plan before anything is applied, then applied in one separate step.
// Offsets are given for a dialog REFERENCE_CLIENT_WIDTH pixels wide and
// scaled to the dialog's own client width.
#pragma once

#include <windows.h>

#include "definitions.h"
#include "gate_list.h"
#include "matching.h"
#include "placement.h"

enum {
    // Every edit of a definition, then the window itself.
    MAX_LAYOUT_STEPS = MAX_GROUPS * MAX_EDITS + 1,
};

// One offset scaled: scale * offset / REFERENCE_CLIENT_WIDTH, truncated toward zero, computed
// without overflow and kept within the 32-bit range.
LONG ScaleOffset(LONG scale, LONG offset);

// The numerator of the scale factor for a dialog whose client width is
// `clientWidth` (the denominator is REFERENCE_CLIENT_WIDTH): the width
// itself plus 4 for every tenth by which the width's ratio to it reaches
// past 1.0, counted in single precision.
LONG ScaledReferenceFor(LONG clientWidth);
// The scale a definition gets on a dialog of that client width: with
// /NOSCALE, that of a dialog REFERENCE_CLIENT_WIDTH wide.
LONG ScaleFor(LONG clientWidth, const DialogDef& def);

// What one window gets at a show: a move by scaled offsets (when any offset
// is not 0), then a new text (when `text` is not empty). `before` and
// `after` are what the plan expects: in the client coordinates of the
// window's parent for a control (and for the copy/move option group), in
// screen coordinates for a top-level dialog.
struct LayoutStep {
    HWND window;
    bool moves;
    bool insideParent;       // the move is taken in the parent's client coordinates
    LONG dx, dy, dw, dh;     // the offsets, already scaled
    RECT before;
    RECT after;
    const wchar_t* text;     // points into the definition; null or empty: no new text
};

struct LayoutPlan {
    LONG stepCount;
    LayoutStep steps[MAX_LAYOUT_STEPS];
};

// The plan of one definition on `window`: the bound controls in definition
// order, then the window itself with its own offsets and its title. With
// `insideParent`, `window` is a child window (the copy/move dialog's option
// group) whose offsets move it within its parent's client area.
void PlanLayout(HWND window, const DialogDef& def, const BoundControls& bound, LONG scale, bool insideParent,
                LayoutPlan* plan);

// Where a moving step puts its window now: the window's placement as it
// stands (in the step's coordinates) moved by the step's offsets, each sum
// kept within 32 bits. False when the window is gone.
bool StepTarget(const LayoutStep& step, Placement* to);

// Applies a plan from here, step by step in order (tools, white-box tests
// and benchmarks: at a show the library writes the same calls into the
// gate's list, through a show run). Each move takes the window's rectangle
// as it stands when the step comes, so that a control rearranged by an
// earlier step of its parent still gets exactly its offsets. With `write`,
// texts go through it instead of SetWindowTextW.
void ApplyLayoutPlan(const LayoutPlan& plan, WindowTextWriter write = nullptr);

// True when the flags ask for any centring (/CENTER bits 1, 2 or 4).
bool WantsCentring(DWORD flags);
// The centring bits of a definition's flags (0 when it does not centre).
DWORD CentringFlagsOf(DWORD flags);
// The dialog's rectangle `own` centred over `over` by the centring flags
// (horizontally, vertically, or both); false when the flags ask for no
// centring.
bool CentredRect(const RECT& own, const RECT& over, DWORD flags, RECT* out);
// The window a dialog is centred over: its parent with /CENTER bit 4, else
// the file manager's main window.
HWND CentringReference(HWND dialog, const DialogDef& def, HWND mainWindow);
// The dialog's rectangle `own` centred over `reference` by the flags, then
// kept wholly on the monitor that holds the larger part of `reference`; over
// a minimised window, the place where it will be restored counts for both.
// False when there is no reference window or the flags ask for no centring.
bool CentredOnMonitor(HWND reference, const RECT& own, DWORD flags, RECT* out);
// Centres the dialog over its reference window, on that window's monitor,
// from here (tools and white-box tests). Without a reference window the
// dialog stays where it is.
void CenterDialog(HWND dialog, const DialogDef& def, HWND mainWindow);
