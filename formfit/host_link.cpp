#include "host_link.h"

namespace {

struct HostLink {
    HostCallback callback;
    HWND mainWindow;
    HMODULE module;
    wchar_t fileManagerIni[INI_PATH_CHARS];
};

HostLink g_link;

}  // namespace

void ReadFileManagerIniPath(wchar_t* out) {
    DWORD length = GetEnvironmentVariableW(L"COMMANDER_INI", out, INI_PATH_CHARS);
    // A value that does not fit is not taken: the call then answers the size
    // it would need.
    if (length == 0 || length >= INI_PATH_CHARS) out[0] = 0;
    out[INI_PATH_CHARS - 1] = 0;
}

void AttachHostLink(HMODULE module) {
    g_link.module = module;
    ReadFileManagerIniPath(g_link.fileManagerIni);
}

void SetHostLink(HostCallback callback, HWND mainWindow) {
    g_link.callback = callback;
    g_link.mainWindow = mainWindow;
}

HostCallback HostLinkCallback() { return g_link.callback; }
HWND HostMainWindow() { return g_link.mainWindow; }
HMODULE HostLinkModule() { return g_link.module; }
const wchar_t* FileManagerIni() { return g_link.fileManagerIni; }

void ResetHostLink() { ZeroMemory(&g_link, sizeof(g_link)); }
