// The link to the host plug-in and the file manager: the host's callback, the
// file manager's main window, this library's module and the file manager's
// INI file. Set at load and by the initialisation entry; read everywhere.
#pragma once

#include <windows.h>

#include "../host/host_api.h"

enum { INI_PATH_CHARS = 260 };

// The file manager's INI file as the environment variable COMMANDER_INI
// names it, into `out` (INI_PATH_CHARS characters); "" when the variable is
// missing or too long.
void ReadFileManagerIniPath(wchar_t* out);
// Process attach: remembers the library's module and the file manager's INI
// path (environment variable COMMANDER_INI; empty when missing or too long).
void AttachHostLink(HMODULE module);
// What the initialisation entry hands over.
void SetHostLink(HostCallback callback, HWND mainWindow);

HostCallback HostLinkCallback();
HWND HostMainWindow();
HMODULE HostLinkModule();
// The file manager's INI file, or "" when COMMANDER_INI named none.
const wchar_t* FileManagerIni();

// White-box tests and tools: back to the state at load.
void ResetHostLink();
