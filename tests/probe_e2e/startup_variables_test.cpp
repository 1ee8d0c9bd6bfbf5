// Loading the library publishes the SYSINFO_ variables, each checked against
// a reading that the test makes itself, and registers the four functions.
#include <cwctype>

#include "probe_host.h"

namespace {

using StartupTest = ProbeTest;

TEST_F(StartupTest, SetsSevenVariablesThenRegistersFourFunctions) {
    EXPECT_EQ(1, host.InitResult());
    const wchar_t* names[] = {L"SYSINFO_DESKTOPWIDTH", L"SYSINFO_DESKTOPHEIGHT", L"SYSINFO_DESKTOPDEPTH",
                              L"SYSINFO_USERLANG",     L"SYSINFO_OSARCH",        L"SYSINFO_OSVERSION",
                              L"SYSINFO_OSSERVICEPACK"};
    ASSERT_EQ(7u, host.variables.size());
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(names[i], host.variables[i].name) << i;

    const wchar_t* functions[] = {L"GetSystemMetrics", L"SystemParametersInfo", L"GetSysColor", L"GetWMIValue"};
    ASSERT_EQ(4u, host.routines.size());
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(functions[i], host.routines[i].name) << i;
        EXPECT_EQ(1u, host.routines[i].flags) << "a function with a result";
    }

    // Every variable is set before the first function is registered.
    std::vector<int> expected(7, HOST_OP_SET_VARIABLE);
    expected.insert(expected.end(), 4, HOST_OP_REGISTER);
    EXPECT_EQ(expected, host.operations);
    EXPECT_TRUE(host.messages.empty());
}

std::wstring Variable(const StandInHost& host, const wchar_t* name) {
    const std::wstring* value = host.FindVariable(name);
    return value ? *value : L"<not set>";
}

TEST_F(StartupTest, ScreenVariablesMatchTheScreensDeviceCaps) {
    HDC screen = GetDC(nullptr);
    int width = GetDeviceCaps(screen, HORZRES);
    int height = GetDeviceCaps(screen, VERTRES);
    int depth = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(std::to_wstring(width), Variable(host, L"SYSINFO_DESKTOPWIDTH"));
    EXPECT_EQ(std::to_wstring(height), Variable(host, L"SYSINFO_DESKTOPHEIGHT"));
    EXPECT_EQ(std::to_wstring(depth), Variable(host, L"SYSINFO_DESKTOPDEPTH"));
}

TEST_F(StartupTest, LanguageIsTheUsersAbbreviationInLowerCase) {
    wchar_t language[128] = {};
    ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, language, 128), 0);
    std::wstring expected(language);
    for (wchar_t& c : expected) c = (wchar_t)std::towlower(c);
    EXPECT_EQ(expected, Variable(host, L"SYSINFO_USERLANG"));
    EXPECT_FALSE(expected.empty());
}

TEST_F(StartupTest, ArchitectureFollowsWow64) {
    BOOL wow64 = FALSE;
    ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
    EXPECT_EQ(wow64 ? L"64" : L"32", Variable(host, L"SYSINFO_OSARCH"));
}

// The name that scripts see for a version, worked out here on its own.
std::wstring ExpectedVersionName(const OSVERSIONINFOEXW& v, bool extended) {
    bool server = extended && v.wProductType != VER_NT_WORKSTATION;
    if (v.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        if (v.dwMajorVersion == 5 && v.dwMinorVersion == 2)
            return GetSystemMetrics(SM_SERVERR2) ? L"2003R2" : L"2003";
        struct {
            DWORD major, minor;
            const wchar_t *workstation, *server;
        } names[] = {{5, 0, L"2000", L"2000"}, {5, 1, L"XP", L"XP"},      {6, 0, L"VISTA", L"2008"},
                     {6, 1, L"7", L"2008R2"},  {6, 2, L"8", L"2012"},     {6, 3, L"81", L"2012R2"},
                     {6, 4, L"10", L"10SRV"},  {10, 0, L"10", L"10SRV"}};
        for (const auto& n : names) {
            if (n.major == v.dwMajorVersion && n.minor == v.dwMinorVersion) return server ? n.server : n.workstation;
        }
    }
    return std::to_wstring(v.dwMajorVersion) + L"." + std::to_wstring(v.dwMinorVersion) +
           (extended && !server ? L"W" : L"");
}

TEST_F(StartupTest, VersionAndServicePackMatchTheSystemsVersion) {
    OSVERSIONINFOEXW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    bool extended = GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version)) != FALSE;
    if (!extended) {
        version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
        ASSERT_TRUE(GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version)));
    }
    EXPECT_EQ(L"WIN_" + ExpectedVersionName(version, extended), Variable(host, L"SYSINFO_OSVERSION"));

    std::wstring servicePack(version.szCSDVersion);
    servicePack.erase(0, servicePack.find_first_not_of(L' ') == std::wstring::npos
                             ? servicePack.size()
                             : servicePack.find_first_not_of(L' '));
    servicePack.erase(servicePack.find_last_not_of(L' ') + 1);
    EXPECT_EQ(servicePack, Variable(host, L"SYSINFO_OSSERVICEPACK"));
}

}  // namespace
