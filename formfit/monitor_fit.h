// Keeps a restored dialog on the monitor nearest to it. The rules are those
// that a single screen always had, taken relative to the chosen monitor's
// edges: the left edge never left of the monitor, the right and bottom edges
// never past it, width and height shrunk to the monitor when larger, and a top
// above the monitor kept as long as some of the dialog stays on it.
#pragma once

#include <windows.h>

#include "placement.h"

// Most monitors held at once; with more, the system picks the nearest one.
const int MAX_FIT_MONITORS = 16;

// Index of the monitor nearest to `box`, chosen as the system's
// MONITOR_DEFAULTTONEAREST chooses: the largest intersection area; when none
// intersects, the smallest distance between the edges; ties go to the lower
// index (the primary monitor comes first). A width or height below 1 counts
// as 1 for the choice. Answers -1 when `count` is below 1.
int NearestMonitor(const Placement& box, const RECT* monitors, int count);

// True when every part of `box` lies on some monitor among `monitors`: on
// one, or across several that meet. An empty box is never wholly shown.
bool WhollyShown(const Placement& box, const RECT* monitors, int count);

// Moves and, where it is larger, shrinks `box` onto its nearest monitor among
// `monitors` (full monitor rectangles). A box that is wholly shown, on one
// monitor or across several, does not change. With `count` below 1 nothing
// changes.
void FitToMonitors(Placement& box, const RECT* monitors, int count);

// A window's restored place as the system keeps it for a top-level window
// without WS_EX_TOOLWINDOW, in workspace coordinates (taken from the top left
// corner of its monitor's work area, which lies right of or below a taskbar
// at the monitor's left or top edge), turned into screen coordinates.
// `monitors` and `workAreas` hold each monitor's full and work rectangle, in
// the same order. The offset is that of the monitor nearest to `place` (as
// NearestMonitor chooses). With `count` below 1, `place` is answered.
RECT WorkspaceToScreen(const RECT& place, const RECT* monitors, const RECT* workAreas, int count);

// What a dialog centred over `reference` is centred over, in screen
// coordinates: the window's rectangle, or, while the window is minimised, the
// place where it will be restored (a minimised window stands in its parking
// place, far from where the user will see it again): its restored place, or,
// for one minimised from maximised, the work area of that place's monitor,
// which it will fill again. `monitor` receives the full rectangle of the
// monitor that holds the larger part of `over`. False when there is no such
// window.
bool CentringPlace(HWND reference, RECT* over, RECT* monitor);

// A centred dialog: moves (and, where larger, shrinks) `box` wholly onto
// `monitor`, the monitor of the place it was centred over, so that it never
// lies across two monitors.
void KeepWhollyOnMonitor(const RECT& monitor, Placement& box);

// Collects the monitors that are attached now (primary first) and fits the
// dialog's rectangle to them. With more monitors than can be held, the system
// names the nearest one; where no monitor can be found at all, the primary
// screen's size from the system metrics stands in.
void KeepOnNearestMonitor(Placement& placement);
