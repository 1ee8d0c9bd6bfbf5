// formfit-spy explain and preview: which definition applies to a dialog, why
// the earlier ones of its class do not, and what the applying one does at a
// show; preview then does it to the live dialog from outside its process.
#pragma once

#include <windows.h>

#include <string>

#include "definitions_file.h"

struct ExplainOptions {
    std::wstring fileManagerIni;  // where ShowCopyOptions is read; empty: not pinned
    std::wstring positionFile;    // --pos: show what it holds for the sections; empty: not read
    bool preview = false;         // apply the layout to the dialog
};

// Prints the explanation (and with `preview` applies it, checking every
// change). Answers the exit code: 0 when a definition applies (and preview
// made every change), 1 when none does, 3 when preview could not make a
// change: each such change and why is said on standard error.
int ExplainDialog(HWND dialog, const DefinitionsFile& file, const ExplainOptions& options);

// The file manager's main window as seen from outside: the dialog's root
// owner (null when the dialog has no owner).
HWND MainWindowOf(HWND dialog);
