// Activation: the end of the definition phase. Freezes the definitions (or
// installs the built-in copy/move layout), prepares position memory and
// starts the watcher.
#pragma once

#include <windows.h>

#include "../host/host_api.h"

int __stdcall ModifyDialogs(HostCall* call);

// The built-in layouts for the copy/move dialog, used when the script defined
// no dialog. Each starts at dialogs[dialogCount] and leaves dialogCount at
// the index of its last definition.
void BuildStandardCopyMoveLayout();
void BuildNarrowCopyMoveLayout();

// The position file's path from the library's path: everything before the
// extension of the file name, then ".pos". A file name without extension
// keeps its whole name. `out` holds `outChars` characters; answers false
// (and leaves `out` empty) when the result does not fit.
bool PositionPathFromModulePath(const wchar_t* modulePath, wchar_t* out, int outChars);

// Reads the settings of section "Common" of the position file into
// g_formfit; keys that are missing are written as "1" and count as 1.
void ReadCommonSettings();
