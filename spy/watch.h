// formfit-spy watch: every top-level window of the file manager's process as
// it is shown, with what formfit decides for it, until Ctrl+C, the console
// closing or the process ending.
#pragma once

#include <windows.h>

#include <string>

#include "definitions_file.h"

struct WatchOptions {
    std::wstring fileManagerIni;  // where ShowCopyOptions is read; empty: not pinned
    std::wstring logFile;         // every line is appended there too; empty: no log
    bool explain = false;         // explain's whole answer under each show
    bool verbose = false;         // say how the watch watches
    HWND mainWindow = nullptr;    // --main: the file manager's main window; null: found from each dialog
};

// Watches the process that owns `target`. Answers the exit code: 0 when
// Ctrl+C, the console's closing or the process's end ended it, 2 when the
// log file cannot be written.
int RunWatch(HWND target, const DefinitionsFile& file, const WatchOptions& options);
