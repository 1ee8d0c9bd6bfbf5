// Activation: the end of the definition phase as ModifyDialogs runs it.
#pragma once

// Reads ModifyDialogs' /NARROW (only when nothing was defined: a script's own
// definitions ignore it), ends the definition phase and, for a script's own
// definitions, prepares position memory beside the library. Starts no hook
// or thread: the library's entry starts the watcher when this answers true.
// Answers false, doing nothing, once the definitions are frozen.
bool ActivateDefinitions(const wchar_t* args);
