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

void AttachHostLink(HMODULE module) {
    g_link.module = module;
    wchar_t* ini = g_link.fileManagerIni;
    DWORD length = GetEnvironmentVariableW(L"COMMANDER_INI", ini, INI_PATH_CHARS);
    // A value that does not fit is not taken: the call then answers the size
    // it would need.
    if (length == 0 || length >= INI_PATH_CHARS) ini[0] = 0;
    ini[INI_PATH_CHARS - 1] = 0;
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
