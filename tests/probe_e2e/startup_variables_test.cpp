// Loading the library publishes the SYSINFO_ variables, each checked against
// a reading that the test makes itself, and registers the four functions.
#include <cwctype>

#include "probe_host.h"
#include "system_readings.h"

namespace {

using StartupTest = ProbeTest;

TEST_F(StartupTest, SetsEightVariablesThenRegistersFourFunctions) {
    EXPECT_EQ(1, host.InitResult());
    const wchar_t* names[] = {L"SYSINFO_DESKTOPWIDTH", L"SYSINFO_DESKTOPHEIGHT", L"SYSINFO_DESKTOPDEPTH",
                              L"SYSINFO_USERLANG",     L"SYSINFO_OSARCH",        L"SYSINFO_OSVERSION",
                              L"SYSINFO_OSSERVICEPACK", L"SYSINFO_OSBUILD"};
    ASSERT_EQ(8u, host.variables.size());
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(names[i], host.variables[i].name) << i;

    const wchar_t* functions[] = {L"GetSystemMetrics", L"SystemParametersInfo", L"GetSysColor", L"GetWMIValue"};
    ASSERT_EQ(4u, host.routines.size());
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(functions[i], host.routines[i].name) << i;
        EXPECT_EQ(1u, host.routines[i].flags) << "a function with a result";
    }

    // Every variable is set before the first function is registered.
    std::vector<int> expected(8, HOST_OP_SET_VARIABLE);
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

TEST_F(StartupTest, VersionBuildAndServicePackMatchTheTrueVersion) {
    VersionReading version = ReadVersion();
    ASSERT_TRUE(version.trueVersion) << "RtlGetVersion did not answer";
    EXPECT_EQ(L"WIN_" + ExpectedVersionName(version), Variable(host, L"SYSINFO_OSVERSION"));
    EXPECT_EQ(std::to_wstring(version.build), Variable(host, L"SYSINFO_OSBUILD"));

    std::wstring servicePack(version.block.szCSDVersion);
    servicePack.erase(0, servicePack.find_first_not_of(L' ') == std::wstring::npos
                             ? servicePack.size()
                             : servicePack.find_first_not_of(L' '));
    servicePack.erase(servicePack.find_last_not_of(L' ') + 1);
    EXPECT_EQ(servicePack, Variable(host, L"SYSINFO_OSSERVICEPACK"));
}

// The caption that WMI gives each named version contains the first text and
// not the second.
struct CaptionWords {
    const wchar_t* name;
    const wchar_t* contains;
    const wchar_t* lacks;
};

TEST_F(StartupTest, VersionAgreesWithWhatWmiSaysTheMachineIs) {
    VersionReading version = ReadVersion();
    std::wstring name = ExpectedVersionName(version);
    ASSERT_EQ(L"WIN_" + name, Variable(host, L"SYSINFO_OSVERSION"));

    std::vector<WmiReading> caption = ReadWmi(L"SELECT * FROM Win32_OperatingSystem", L"Caption");
    std::vector<WmiReading> number = ReadWmi(L"SELECT * FROM Win32_OperatingSystem", L"Version");
    std::vector<WmiReading> build = ReadWmi(L"SELECT * FROM Win32_OperatingSystem", L"BuildNumber");
    std::vector<WmiReading> product = ReadWmi(L"SELECT * FROM Win32_OperatingSystem", L"ProductType");
    ASSERT_EQ(1u, caption.size());
    ASSERT_EQ(1u, number.size());
    ASSERT_EQ(1u, build.size());
    ASSERT_EQ(1u, product.size());

    // WMI tells the true version, whatever the program's manifest says.
    EXPECT_EQ(std::to_wstring(version.major) + L"." + std::to_wstring(version.minor) + L"." +
                  std::to_wstring(version.build),
              number[0].text);
    EXPECT_EQ(Variable(host, L"SYSINFO_OSBUILD"), build[0].text);
    if (version.extended) {
        EXPECT_EQ(std::to_wstring(version.block.wProductType), product[0].text);
    }

    // Windows 11 is 10.0 from build 22000 on, and keeps the name "10".
    const wchar_t* ten = version.build >= 22000 ? L"Windows 11" : L"Windows 10";
    const CaptionWords words[] = {
        {L"2000", L"2000", nullptr},        {L"XP", L"XP", nullptr},
        {L"2003", L"2003", L"R2"},          {L"2003R2", L"2003 R2", nullptr},
        {L"VISTA", L"Vista", nullptr},      {L"2008", L"Server 2008", L"R2"},
        {L"7", L"Windows 7", nullptr},      {L"2008R2", L"Server 2008 R2", nullptr},
        {L"8", L"Windows 8", L"8.1"},       {L"2012", L"Server 2012", L"R2"},
        {L"81", L"Windows 8.1", nullptr},   {L"2012R2", L"Server 2012 R2", nullptr},
        {L"10", ten, nullptr},              {L"10SRV", L"Server", nullptr},
    };
    const std::wstring& text = caption[0].text;
    for (const CaptionWords& w : words) {
        if (name != w.name) continue;
        EXPECT_NE(std::wstring::npos, text.find(w.contains)) << Narrow(text) << " for WIN_" << Narrow(name);
        if (w.lacks) {
            EXPECT_EQ(std::wstring::npos, text.find(w.lacks)) << Narrow(text) << " for WIN_" << Narrow(name);
        }
    }
}

// make test runs this program also under other Windows versions that Wine
// pretends to be, and says which in QUORVEL_EMULATED_VERSION: a setting
// that did not take would test the default version again.
TEST(EmulatedVersion, IsTheOneThisRunAskedFor) {
    wchar_t setting[32] = {};
    if (!GetEnvironmentVariableW(L"QUORVEL_EMULATED_VERSION", setting, 32)) GTEST_SKIP() << "not an emulated run";
    const struct {
        const wchar_t* setting;
        DWORD major, minor;
    } versions[] = {{L"winxp", 5, 1}, {L"win2003", 5, 2}, {L"vista", 6, 0}, {L"win2008", 6, 0},
                    {L"win7", 6, 1},  {L"win2008r2", 6, 1}, {L"win8", 6, 2}, {L"win81", 6, 3},
                    {L"win10", 10, 0}};
    VersionReading version = ReadVersion();
    for (const auto& v : versions) {
        if (lstrcmpiW(v.setting, setting) != 0) continue;
        EXPECT_EQ(v.major, version.major) << Narrow(setting);
        EXPECT_EQ(v.minor, version.minor) << Narrow(setting);
        return;
    }
    FAIL() << "unknown setting " << Narrow(setting);
}

}  // namespace
