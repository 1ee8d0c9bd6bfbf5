// formfit-spy finder: a small window that stays on top, with a crosshair the
// user drags onto a control of any window. While the mouse button is held,
// the control under the pointer is outlined on the screen and the fields
// follow it; let go, they keep it; Esc puts back what they showed before the
// drag. The fields show the control's dialog and the control as formfit
// counts and names them, and two lines for a start-up script that a click
// copies to the clipboard.
#pragma once

// Runs the finder's window until it is closed; answers the exit code (0, or
// -1 when the window could not be made).
int RunFinder();
