// The window watcher: two hooks on the file manager's user-interface thread,
// installed from a thread of our own.
#pragma once

// Starts the watcher thread and returns once its hooks are in place (or have
// failed). Called once, by ModifyDialogs.
void StartWatcher();
// Process detach: ends the watcher, removes the hooks and makes sure that no
// hook call is still running in this library when it returns. With
// `processEnding` the other threads are gone already and nothing is awaited.
void StopWatcher(bool processEnding);
