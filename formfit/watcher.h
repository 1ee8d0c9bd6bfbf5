// The window watcher: two hooks on the file manager's user-interface thread,
// installed from a thread of our own.
#pragma once

#include <windows.h>

// Starts the watcher thread and returns once its hooks are in place (or have
// failed). Called once, by ModifyDialogs. Answers false, with GetLastError()
// telling why, when Windows refuses the hook gate (no memory, or no new
// executable code allowed in this process): nothing is watched then.
bool StartWatcher();
// Process detach (not at process end): ends the watcher, removes the hooks
// and makes sure that no hook call is still running in this library when it
// returns, nor can enter it later.
void StopWatcher();
// The procedure that pass timers carry: it lies outside the library and
// stops a timer that fires after the library is gone. Null before the
// watcher starts.
TIMERPROC PassTimerProcedure();
