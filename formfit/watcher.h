// The window watcher: a WH_CALLWNDPROC hook on the file manager's
// user-interface thread, installed from a thread of our own.
#pragma once

#include <windows.h>

// Starts the watcher thread and stores its handle in g_formfit.watcherThread.
// Called once, by ModifyDialogs.
void StartWatcher();
// Process detach: removes the hook and ends the watcher thread.
void StopWatcher();
