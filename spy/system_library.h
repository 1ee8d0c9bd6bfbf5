// Windows' own DLLs that the spy looks up at run time come from the system
// folder alone. Loaded by a bare name, a DLL of that name in the spy's own
// folder (a download folder, say), in the current folder or on the PATH would
// be loaded in its place and run inside the spy.
#pragma once

#include <windows.h>

// Loads `fileName` (a bare file name such as L"dwmapi.dll") from the system
// folder: with LOAD_LIBRARY_SEARCH_SYSTEM32 where the loader knows the flag,
// else by the full path in the system folder. Null when it cannot, and for a
// name that holds a path.
HMODULE LoadSystemLibrary(const wchar_t* fileName);

// The same, with the choice of the two ways made by the caller:
// `searchFlagKnown` says whether the loader takes LOAD_LIBRARY_SEARCH_SYSTEM32.
HMODULE LoadSystemLibraryWith(const wchar_t* fileName, bool searchFlagKnown);
