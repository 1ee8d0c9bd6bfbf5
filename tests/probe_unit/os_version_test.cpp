// Classification of synthetic version blocks into OsCode and name text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../../probe/os_version.h"
#include "test_support.h"

namespace {

// The system that the fake version requests describe.
struct FakeSystem {
    // The record every fake version request copies from; its own size word is never copied,
    // because FakeGetVersion starts after the first DWORD.
    OSVERSIONINFOEXW block;
    bool extendedWorks;  // the 284-byte request succeeds
    bool plainWorks;     // the 276-byte request succeeds
    int serverR2;        // what GetSystemMetrics(SM_SERVERR2) answers
    // Counts FakeMetric calls, so a test can show that no metric was asked for, as when both
    // version requests fail.
    int metricCalls;
    // Index of the latest FakeMetric call; it is read only when at least one call happened.
    int lastMetricIndex;
    // What RtlGetVersion answers: the version without the manifest's limit.
    LONG trueStatus;     // 0 for success
    // Numbers that FakeTrueVersion writes on success; it also sets the platform to NT but never
    // touches the service pack text or the product type.
    DWORD trueMajor, trueMinor, trueBuild;
    // Counts every FakeTrueVersion call, including the ones rejected for their size or answered
    // with a failing status.
    int trueCalls;
};
// The fakes are plain function pointers with no context, so they share this one global; each test
// zeroes it with ZeroMemory before filling it.
FakeSystem g_system;

// Behaves like GetVersionExW: answers by the size word and writes only that
// many bytes.
BOOL WINAPI FakeGetVersion(OSVERSIONINFOW* block) {
    // The size word the caller wrote decides which request this is; any size other than the two
    // record sizes fails.
    DWORD size = block->dwOSVersionInfoSize;
    // For example, with extendedWorks false a request sized for OSVERSIONINFOEXW fails, so the
    // classifier only gets numbers by retrying with the plain size.
    bool works = size == sizeof(OSVERSIONINFOEXW) ? g_system.extendedWorks
                 : size == sizeof(OSVERSIONINFOW) ? g_system.plainWorks
                                                  : false;
    // A failing request leaves the caller's block exactly as it was.
    if (!works) return FALSE;
    // Copying from just past the size word keeps the caller's size, and copying only size minus
    // one DWORD means a plain request gets numbers and szCSDVersion but none of the extended tail,
    // product type included.
    std::memcpy(reinterpret_cast<BYTE*>(block) + sizeof(DWORD), reinterpret_cast<BYTE*>(&g_system.block) + sizeof(DWORD),
                size - sizeof(DWORD));
    return TRUE;
}

// Behaves like RtlGetVersion: fills the numbers of a block of either size.
LONG WINAPI FakeTrueVersion(OSVERSIONINFOW* block) {
    // Counted before any check, so rejected and failing calls count too.
    ++g_system.trueCalls;
    if (block->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) && block->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW))
        return (LONG)0xC000000D;  // STATUS_INVALID_PARAMETER
    // A configured failure returns before anything is written, so the numbers from the version
    // block stay in the caller's record.
    if (g_system.trueStatus != 0) return g_system.trueStatus;
    // Only the numbers and the platform are written; szCSDVersion and the product type stay as the
    // version block left them.
    block->dwMajorVersion = g_system.trueMajor;
    block->dwMinorVersion = g_system.trueMinor;
    block->dwBuildNumber = g_system.trueBuild;
    block->dwPlatformId = VER_PLATFORM_WIN32_NT;
    return 0;
}

// Answers serverR2 for SM_SERVERR2 and 0 for any other index, recording each call.
int WINAPI FakeMetric(int index) {
    ++g_system.metricCalls;
    g_system.lastMetricIndex = index;
    return index == SM_SERVERR2 ? g_system.serverR2 : 0;
}

// Short names for the wProductType values, so each case row fits on one line.
enum Product : BYTE { WS = VER_NT_WORKSTATION, DC = VER_NT_DOMAIN_CONTROLLER, SRV = VER_NT_SERVER };

// One row: what the version block holds, whether the extended request works and what SM_SERVERR2
// answers, then the expected code, formatted name and trimmed service pack.
struct VersionCase {
    const char* label;
    DWORD platform;
    DWORD major, minor;
    BYTE product;
    bool extendedWorks;
    int serverR2;
    const wchar_t* csd;
    // Expected info.code; the rows give 0 for unknown pairs and for non-NT platforms, and 19 for
    // any NT version above 10.0.
    int code;
    const wchar_t* name;
    const wchar_t* servicePack;
};

class ClassifyTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ClassifyTest, GivesCodeNameAndServicePack) {
    const VersionCase& c = GetParam();
    // Zeroing also clears the counters and the true-version fields, which this test leaves unused
    // because it passes no RtlGetVersion.
    ZeroMemory(&g_system, sizeof(g_system));
    g_system.block.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
    g_system.block.dwPlatformId = c.platform;
    g_system.block.dwMajorVersion = c.major;
    g_system.block.dwMinorVersion = c.minor;
    // Windows 95, 98 and Me keep the version in the build's high word.
    g_system.block.dwBuildNumber = c.platform == VER_PLATFORM_WIN32_NT ? 7601 : MAKELONG(2222, 0x040A);
    g_system.block.wProductType = c.product;
    // lstrcpynW copies at most 127 characters plus the terminator into the 128-character
    // szCSDVersion.
    lstrcpynW(g_system.block.szCSDVersion, c.csd, 128);
    g_system.extendedWorks = c.extendedWorks;
    // The plain request always works here, so rows whose extended request fails still get their
    // numbers from the fallback.
    g_system.plainWorks = true;
    g_system.serverR2 = c.serverR2;

    OsInfo info;
    // Zeroed so that any field the classifier leaves alone reads as zero.
    ZeroMemory(&info, sizeof(info));
    // No RtlGetVersion: the version block's numbers count.
    ClassifyWindowsVersion(&info, FakeGetVersion, nullptr, FakeMetric);
    wchar_t name[64];
    FormatOsName(&info, name, 64);

    EXPECT_EQ(c.code, info.code);
    // NT rows expect the full build 7601; non-NT rows expect only the low word, 2222.
    EXPECT_EQ(c.platform == VER_PLATFORM_WIN32_NT ? 7601u : 2222u, info.build);
    EXPECT_STREQ(c.name, name);
    EXPECT_STREQ(c.servicePack, info.servicePack);
    // info.extended tells which request answered: 1 for the extended one, 0 for the plain
    // fallback.
    EXPECT_EQ(c.extendedWorks ? 1 : 0, info.extended);
    // The index is checked only if a metric was asked for at all; most rows need none.
    if (g_system.metricCalls) {
        EXPECT_EQ(SM_SERVERR2, g_system.lastMetricIndex);
    }
}

const DWORD NT = VER_PLATFORM_WIN32_NT;
const DWORD W9X = VER_PLATFORM_WIN32_WINDOWS;

// The lambda turns each row's label into its test name, so labels must be unique and valid gtest
// names.
INSTANTIATE_TEST_SUITE_P(
    Versions, ClassifyTest,
    ::testing::Values(
        VersionCase{"2000", NT, 5, 0, WS, true, 0, L"Service Pack 4", 5, L"2000", L"Service Pack 4"},
        VersionCase{"XP", NT, 5, 1, WS, true, 0, L"Service Pack 3", 6, L"XP", L"Service Pack 3"},
        VersionCase{"2003", NT, 5, 2, SRV, true, 0, L"", 7, L"2003", L""},
        VersionCase{"2003R2", NT, 5, 2, SRV, true, 1, L"", 8, L"2003R2", L""},
        // For 5.2 only SM_SERVERR2 counts, not the product type.
        VersionCase{"XP64_R2_flag", NT, 5, 2, WS, true, 1, L"", 8, L"2003R2", L""},
        VersionCase{"XP64", NT, 5, 2, WS, true, 0, L"", 7, L"2003", L""},
        VersionCase{"Vista", NT, 6, 0, WS, true, 0, L"", 9, L"VISTA", L""},
        VersionCase{"2008", NT, 6, 0, SRV, true, 0, L"", 10, L"2008", L""},
        VersionCase{"7", NT, 6, 1, WS, true, 0, L"Service Pack 1", 11, L"7", L"Service Pack 1"},
        VersionCase{"2008R2_dc", NT, 6, 1, DC, true, 0, L"", 12, L"2008R2", L""},
        VersionCase{"8", NT, 6, 2, WS, true, 0, L"", 13, L"8", L""},
        VersionCase{"2012", NT, 6, 2, SRV, true, 0, L"", 14, L"2012", L""},
        VersionCase{"81", NT, 6, 3, WS, true, 0, L"", 15, L"81", L""},
        VersionCase{"2012R2", NT, 6, 3, SRV, true, 0, L"", 16, L"2012R2", L""},
        VersionCase{"6_4", NT, 6, 4, WS, true, 0, L"", 17, L"10", L""},
        VersionCase{"6_4_server", NT, 6, 4, SRV, true, 0, L"", 18, L"10SRV", L""},
        VersionCase{"10", NT, 10, 0, WS, true, 0, L"", 17, L"10", L""},
        VersionCase{"10_server", NT, 10, 0, SRV, true, 0, L"", 18, L"10SRV", L""},
        // Unknown pairs: "%d.%d", with "W" only for an extended workstation answer.
        VersionCase{"6_5", NT, 6, 5, WS, true, 0, L"", 0, L"6.5W", L""},
        VersionCase{"6_5_plain", NT, 6, 5, WS, false, 0, L"", 0, L"6.5", L""},
        VersionCase{"6_5_server", NT, 6, 5, SRV, true, 0, L"", 0, L"6.5", L""},
        // Above the table: newer than everything known, named by its numbers.
        VersionCase{"10_1", NT, 10, 1, WS, true, 0, L"", 19, L"10.1W", L""},
        VersionCase{"11_0", NT, 11, 0, WS, true, 0, L"", 19, L"11.0W", L""},
        VersionCase{"11_0_server", NT, 11, 0, SRV, true, 0, L"", 19, L"11.0", L""},
        VersionCase{"11_0_plain", NT, 11, 0, WS, false, 0, L"", 19, L"11.0", L""},
        VersionCase{"5_3", NT, 5, 3, WS, true, 0, L"", 0, L"5.3W", L""},
        VersionCase{"4_0", NT, 4, 0, WS, false, 0, L"Service Pack 6", 0, L"4.0", L"Service Pack 6"},
        VersionCase{"not_nt", W9X, 5, 1, WS, true, 0, L"", 0, L"5.1W", L""},
        VersionCase{"not_nt_above_table", W9X, 11, 0, WS, true, 0, L"", 0, L"11.0W", L""},
        // Without extended information a server product counts as a workstation.
        VersionCase{"2008R2_plain", NT, 6, 1, SRV, false, 0, L"", 11, L"7", L""},
        VersionCase{"blanks", NT, 6, 1, WS, true, 0, L"  Service Pack 1   ", 11, L"7", L"Service Pack 1"},
        VersionCase{"only_blanks", NT, 6, 1, WS, true, 0, L"     ", 11, L"7", L""},
        VersionCase{"inner_blanks", NT, 6, 1, WS, true, 0, L" SP  2 ", 11, L"7", L"SP  2"}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.label); });

// Zeroing leaves trueMajor, trueMinor and trueBuild at 0 as well, so the numbers are 0.0 whether
// or not RtlGetVersion is reached, and the name formats as "0.0".
TEST(Classify, BothRequestsFailingLeaveCodeZeroAndEmptyServicePack) {
    ZeroMemory(&g_system, sizeof(g_system));
    g_system.extendedWorks = false;
    g_system.plainWorks = false;
    OsInfo info;
    ZeroMemory(&info, sizeof(info));
    ClassifyWindowsVersion(&info, FakeGetVersion, FakeTrueVersion, FakeMetric);
    wchar_t name[64];
    FormatOsName(&info, name, 64);
    EXPECT_EQ(0, info.code);
    EXPECT_EQ(0u, info.build);
    EXPECT_STREQ(L"0.0", name);
    EXPECT_STREQ(L"", info.servicePack);
    // Without any version answer no SM_SERVERR2 query is made.
    EXPECT_EQ(0, g_system.metricCalls);
}

// The block's size word is left at zero here, which does not matter because FakeGetVersion never
// reads it.
TEST(Classify, ServicePackOfFullLengthStaysInsideItsBuffer) {
    ZeroMemory(&g_system, sizeof(g_system));
    g_system.block.dwPlatformId = NT;
    g_system.block.dwMajorVersion = 6;
    g_system.block.dwMinorVersion = 1;
    g_system.extendedWorks = true;
    // No terminator anywhere in the 128 characters.
    for (int i = 0; i < 128; ++i) g_system.block.szCSDVersion[i] = L'x';
    OsInfo info;
    ZeroMemory(&info, sizeof(info));
    ClassifyWindowsVersion(&info, FakeGetVersion, nullptr, FakeMetric);
    // Equality with 128 x's means the service pack buffer holds all 128 characters plus a
    // terminator after them.
    EXPECT_EQ(std::wstring(128, L'x'), info.servicePack);
}

// A process without a compatibility manifest is told 6.2 build 9200 by
// GetVersionExW on Windows 8.1, 10 and 11; RtlGetVersion tells the truth.
// Product type, service pack and SM_SERVERR2 still come as before.
struct TrueVersionCase {
    const char* label;
    DWORD major, minor, build;  // the manifest-limited answer of GetVersionExW
    BYTE product;
    bool extendedWorks;
    int serverR2;
    LONG trueStatus;  // RtlGetVersion's result
    DWORD trueMajor, trueMinor, trueBuild;
    int code;
    const wchar_t* name;
    // The true build when RtlGetVersion succeeds, otherwise the manifest-limited build from the
    // version block.
    DWORD expectedBuild;
};

class TrueVersionTest : public ::testing::TestWithParam<TrueVersionCase> {};

TEST_P(TrueVersionTest, MajorMinorAndBuildComeFromTheTrueVersion) {
    const TrueVersionCase& c = GetParam();
    ZeroMemory(&g_system, sizeof(g_system));
    g_system.block.dwPlatformId = NT;
    g_system.block.dwMajorVersion = c.major;
    g_system.block.dwMinorVersion = c.minor;
    g_system.block.dwBuildNumber = c.build;
    g_system.block.wProductType = c.product;
    // Padded with blanks, so the trimming is checked on the service pack that still comes from the
    // version block, since FakeTrueVersion never writes szCSDVersion.
    lstrcpynW(g_system.block.szCSDVersion, L" Service Pack 1 ", 128);
    g_system.extendedWorks = c.extendedWorks;
    g_system.plainWorks = true;
    g_system.serverR2 = c.serverR2;
    g_system.trueStatus = c.trueStatus;
    g_system.trueMajor = c.trueMajor;
    g_system.trueMinor = c.trueMinor;
    g_system.trueBuild = c.trueBuild;

    OsInfo info;
    ZeroMemory(&info, sizeof(info));
    ClassifyWindowsVersion(&info, FakeGetVersion, FakeTrueVersion, FakeMetric);
    wchar_t name[64];
    FormatOsName(&info, name, 64);
    // RtlGetVersion is asked exactly once, including the case where it fails.
    EXPECT_EQ(1, g_system.trueCalls);
    EXPECT_EQ(c.code, info.code);
    EXPECT_STREQ(c.name, name);
    EXPECT_EQ(c.expectedBuild, info.build);
    EXPECT_STREQ(L"Service Pack 1", info.servicePack);
}

// Any nonzero trueStatus makes FakeTrueVersion fail without writing numbers.
const LONG FAILS = (LONG)0xC0000001;  // STATUS_UNSUCCESSFUL

INSTANTIATE_TEST_SUITE_P(
    Versions, TrueVersionTest,
    ::testing::Values(
        TrueVersionCase{"10_told_8", 6, 2, 9200, WS, true, 0, 0, 10, 0, 19045, 17, L"10", 19045},
        // Windows 11 is 10.0: the build alone tells it apart.
        TrueVersionCase{"11_told_8", 6, 2, 9200, WS, true, 0, 0, 10, 0, 22631, 17, L"10", 22631},
        TrueVersionCase{"server_2022_told_2012", 6, 2, 9200, SRV, true, 0, 0, 10, 0, 20348, 18, L"10SRV", 20348},
        TrueVersionCase{"81_told_8", 6, 2, 9200, WS, true, 0, 0, 6, 3, 9600, 15, L"81", 9600},
        TrueVersionCase{"2012R2_told_2012", 6, 2, 9200, DC, true, 0, 0, 6, 3, 9600, 16, L"2012R2", 9600},
        // The product type counts only with the extended record.
        TrueVersionCase{"10_plain_server", 6, 2, 9200, SRV, false, 0, 0, 10, 0, 19045, 17, L"10", 19045},
        TrueVersionCase{"newer_told_8", 6, 2, 9200, WS, true, 0, 0, 11, 0, 30000, 19, L"11.0W", 30000},
        // For 5.2 only SM_SERVERR2 decides, whichever call told the version.
        TrueVersionCase{"2003R2", 5, 2, 3790, SRV, true, 1, 0, 5, 2, 3790, 8, L"2003R2", 3790},
        // A failing RtlGetVersion leaves the version block's numbers.
        TrueVersionCase{"true_version_fails", 6, 2, 9200, WS, true, 0, FAILS, 10, 0, 19045, 13, L"8", 9200}),
    [](const ::testing::TestParamInfo<TrueVersionCase>& info) { return std::string(info.param.label); });

// Code 12 formats as "2008R2"; with a capacity of 4 only "200" and its terminator fit in the first
// four characters, and the fifth keeps its '#'.
TEST(FormatOsName, CutsToTheCapacity) {
    OsInfo info;
    ZeroMemory(&info, sizeof(info));
    info.code = 12;
    wchar_t name[8];
    for (wchar_t& ch : name) ch = L'#';
    FormatOsName(&info, name, 4);
    EXPECT_STREQ(L"200", name);
    EXPECT_EQ(L'#', name[4]);
}

}  // namespace
