// Load-time work: measure the screen, read the user's language, test for
// WOW64, classify Windows, publish the eight SYSINFO_ variables and register
// the four script functions.
#include "../host/host_ops.h"
#include "number_text.h"
#include "os_version.h"
#include "probe_state.h"
#include "system_queries.h"
#include "wmi_value.h"

namespace {

const int kTextChars = 128;

void SetSysInfo(const wchar_t* suffix, const wchar_t* value) {
    wchar_t name[kTextChars];
    name[0] = 0;
    lstrcpynW(name, L"SYSINFO_", kTextChars);
    int length = lstrlenW(name);
    lstrcpynW(name + length, suffix, kTextChars - length);
    HostSetVariable(g_probeHost, name, value);
}

bool RunsUnderWow64() {
    typedef BOOL(WINAPI * IsWow64ProcessFn)(HANDLE, PBOOL);
    HMODULE kernel = GetModuleHandleW(L"kernel32");
    if (!kernel) return false;
    // Not every Windows has it, so it is looked up rather than imported.
    IsWow64ProcessFn isWow64 = reinterpret_cast<IsWow64ProcessFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process")));
    if (!isWow64) return false;
    BOOL wow64 = FALSE;
    return isWow64(GetCurrentProcess(), &wow64) && wow64;
}

}  // namespace

extern "C" __declspec(dllexport) int __stdcall Quorvel_PluginInit(HostInitInfo* info) {
    g_probeHost = info ? info->callback : nullptr;

    wchar_t value[kTextChars];
    HDC screen = GetDC(nullptr);
    int width = GetDeviceCaps(screen, HORZRES);
    int height = GetDeviceCaps(screen, VERTRES);
    int depth = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    SetSysInfo(L"DESKTOPWIDTH", FormatNumber(width, value));
    SetSysInfo(L"DESKTOPHEIGHT", FormatNumber(height, value));
    SetSysInfo(L"DESKTOPDEPTH", FormatNumber(depth, value));

    ZeroMemory(value, sizeof(value));
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, value, kTextChars);
    value[kTextChars - 1] = 0;
    if (value[0]) CharLowerW(value);
    SetSysInfo(L"USERLANG", value);

    SetSysInfo(L"OSARCH", FormatNumber(RunsUnderWow64() ? 64 : 32, value));

    ZeroMemory(value, sizeof(value));
    static OsInfo os;  // 800 bytes; filled once, on the loading thread
    ZeroMemory(&os, sizeof(os));
    ClassifyWindowsVersion(&os);
    g_osCode = os.code;

    lstrcpynW(value, L"WIN_", kTextChars);
    int length = lstrlenW(value);
    FormatOsName(&os, value + length, kTextChars - length);
    SetSysInfo(L"OSVERSION", value);
    SetSysInfo(L"OSSERVICEPACK", os.servicePack);
    // The build tells what the version does not: Windows 11 is 10.0 from
    // build 22000 on.
    SetSysInfo(L"OSBUILD", FormatUnsigned64(os.build, value));

    HostRegister(g_probeHost, HOST_ROUTINE_FUNCTION, L"GetSystemMetrics", RoutineGetSystemMetrics);
    HostRegister(g_probeHost, HOST_ROUTINE_FUNCTION, L"SystemParametersInfo", RoutineSystemParametersInfo);
    HostRegister(g_probeHost, HOST_ROUTINE_FUNCTION, L"GetSysColor", RoutineGetSysColor);
    HostRegister(g_probeHost, HOST_ROUTINE_FUNCTION, L"GetWMIValue", RoutineGetWMIValue);
    return 1;
}
