#include "system_library.h"

HMODULE LoadSystemLibraryWith(const wchar_t* fileName, bool searchFlagKnown) {
    if (!fileName || !fileName[0]) return nullptr;
    for (const wchar_t* p = fileName; *p; ++p)
        if (*p == L'\\' || *p == L'/' || *p == L':') return nullptr;
    if (searchFlagKnown) return LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    wchar_t path[MAX_PATH];
    const UINT folder = GetSystemDirectoryW(path, MAX_PATH);
    const UINT name = (UINT)lstrlenW(fileName);
    if (folder == 0 || folder >= MAX_PATH || folder + 1 + name >= MAX_PATH) return nullptr;
    path[folder] = L'\\';
    lstrcpynW(path + folder + 1, fileName, MAX_PATH - folder - 1);
    // The DLLs it needs are then looked for in its own folder first.
    return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

HMODULE LoadSystemLibrary(const wchar_t* fileName) {
    // The loader knows the flag where it has AddDllDirectory: Windows 8 and
    // later, and Windows 7 and Vista with update KB2533623. Without that
    // update it refuses the flag as an invalid parameter.
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const bool known = kernel && GetProcAddress(kernel, "AddDllDirectory");
    return LoadSystemLibraryWith(fileName, known);
}
