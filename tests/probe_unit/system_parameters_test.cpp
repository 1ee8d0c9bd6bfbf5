// The SystemParametersInfo action table, its gates and how each group turns
// the system's answer into text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../probe/os_version.h"
#include "../../probe/system_parameters.h"
#include "test_support.h"

namespace {

// Every accepted code by its group, typed from the published list.
const int kFlag[] = {1, 118};
// Codes answered as a plain number on every Windows.
const int kNumber[] = {5, 13, 14, 22, 24, 112, 8198};
// Codes answered as a flag only once the version gate opens at code 6.
const int kGate5Flag[] = {16,   25,   27,   38,   56,   68,   70,   74,   95,   110,  4096, 4098,
                          4100, 4102, 4104, 4106, 4108, 4110, 4114, 4116, 4118, 4120, 4122, 4124,
                          4126, 4128};
// Codes answered as a number only once the same gate opens.
const int kGate5Number[] = {10, 98, 100, 102, 104, 106, 108, 8192, 8194, 8196, 8200, 8202, 8204, 8206, 8208};
// Codes answered as a flag only from code 8 on; kGate7Number below follows the same gate as
// numbers.
const int kGate7Flag[] = {4130, 4132, 4134, 4158, 4160, 4162, 4168};
const int kGate7Number[] = {8210, 8214};

// The os list includes 0, the unknown code, and OS_NEWER, so these groups do not depend on
// classification at all; code 115 is the wallpaper path everywhere.
TEST(SpiTable, UngatedGroupsAnswerTheSameOnEveryWindows) {
    for (int os : {0, 5, 6, 7, 8, 18, (int)OS_NEWER}) {
        for (int code : kFlag) EXPECT_EQ(SpiTreatment::Flag, SpiTreatmentFor(code, os)) << code << " on " << os;
        for (int code : kNumber) EXPECT_EQ(SpiTreatment::Number, SpiTreatmentFor(code, os)) << code << " on " << os;
        EXPECT_EQ(SpiTreatment::Wallpaper, SpiTreatmentFor(115, os)) << os;
    }
}

// Any code up to 5, including -1 and the unknown 0, keeps the gate closed; from 6 on it is open,
// and code 94 then gets its own Trails treatment instead of Flag.
TEST(SpiTable, GateFiveCodesAnswerZeroUpToWindows2000) {
    struct {
        int os;
        bool open;
    } gates[] = {{-1, false}, {0, false}, {5, false}, {6, true}, {7, true}, {8, true}, {OS_NEWER, true}};
    for (const auto& g : gates) {
        for (int code : kGate5Flag)
            EXPECT_EQ(g.open ? SpiTreatment::Flag : SpiTreatment::GatedZero, SpiTreatmentFor(code, g.os)) << code << " on " << g.os;
        for (int code : kGate5Number)
            EXPECT_EQ(g.open ? SpiTreatment::Number : SpiTreatment::GatedZero, SpiTreatmentFor(code, g.os)) << code << " on " << g.os;
        EXPECT_EQ(g.open ? SpiTreatment::Trails : SpiTreatment::GatedZero, SpiTreatmentFor(94, g.os)) << "trails on " << g.os;
    }
}

// Codes up to 7 keep this gate shut, so 6 and 7 still answer zero even though they open the first
// gate.
TEST(SpiTable, GateSevenCodesAnswerZeroUpToWindowsServer2003) {
    struct {
        int os;
        bool open;
    } gates[] = {{0, false}, {5, false}, {6, false}, {7, false}, {8, true}, {17, true}, {OS_NEWER, true}};
    for (const auto& g : gates) {
        for (int code : kGate7Flag)
            EXPECT_EQ(g.open ? SpiTreatment::Flag : SpiTreatment::GatedZero, SpiTreatmentFor(code, g.os)) << code << " on " << g.os;
        for (int code : kGate7Number)
            EXPECT_EQ(g.open ? SpiTreatment::Number : SpiTreatment::GatedZero, SpiTreatmentFor(code, g.os)) << code << " on " << g.os;
    }
}

TEST(SpiTable, RejectsEverythingElse) {
    // 0, negatives, setting codes, neighbours of accepted codes, and codes
    // that equal an accepted one in their low 16 bits.
    int rejected[] = {0, -1, INT_MIN, 65536, 65536 + 1, 65536 + 115, 2, 0x0075, 0x0072, 0x1001, 0x1023, 0x2001,
                      0x2017, 0x2014, 0x0074, 3, 4, 0x1010, 0x2007, 0x7FFFFFFF};
    for (int code : rejected) {
        for (int os : {0, 5, 11, 17}) EXPECT_EQ(SpiTreatment::NotListed, SpiTreatmentFor(code, os)) << code << " on " << os;
    }
    // With os 17 both gates are open, so every listed code is found: 2 + 7 + 26 + 15 + 7 + 2 from
    // the arrays, plus 115 and 94, gives 61, and the scan range covers every one of them.
    int accepted = 0;
    for (int code = -70000; code <= 70000; ++code)
        if (SpiTreatmentFor(code, 17) != SpiTreatment::NotListed) ++accepted;
    EXPECT_EQ(61, accepted) << "the table answers exactly its 61 codes";
}

// Stands in for SystemParametersInfoW and records how it was asked.
struct SpiCall {
    UINT action, uiParam, winIni;
    bool hasBuffer;
};
// When answer is FALSE every call fails before pv is touched; otherwise value is written as an int
// for each action but 115, which writes path.
struct FakeSpi {
    std::vector<SpiCall> calls;
    BOOL answer = TRUE;
    int value = 0;
    std::wstring path;
};
FakeSpi g_spi;

// Each call is recorded before the answer is decided, so refused reads are counted too.
BOOL WINAPI FakeSystemParametersInfo(UINT action, UINT uiParam, void* pv, UINT winIni) {
    g_spi.calls.push_back({action, uiParam, winIni, pv != nullptr});
    if (!g_spi.answer) return FALSE;
    if (action == 115) {
        // Writes the path as the system does: at most uiParam characters.
        wchar_t* out = static_cast<wchar_t*>(pv);
        size_t n = 0;
        // The n + 1 < uiParam bound keeps room for the terminator: with uiParam 260 and a
        // 303-character path, 259 characters and a terminator are written.
        for (; n < g_spi.path.size() && n + 1 < uiParam; ++n) out[n] = g_spi.path[n];
        // A zero uiParam writes nothing at all.
        if (uiParam) out[n] = 0;
    } else {
        *static_cast<int*>(pv) = g_spi.value;
    }
    return TRUE;
}

struct AnswerCase {
    const char* label;
    int code;
    int os;
    int value;
    const wchar_t* expected;
    // False for a closed gate: the answer "0" must come without any system call.
    bool asksWindows;
};

class SpiAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(SpiAnswerTest, WritesTheGroupsText) {
    const AnswerCase& c = GetParam();
    g_spi = FakeSpi();
    g_spi.value = c.value;
    wchar_t result[32];
    for (wchar_t& ch : result) ch = L'#';
    // Capacity 32 matches the result buffer, so no cutting happens in these rows.
    EXPECT_EQ(SpiOutcome::Answered, AnswerSystemParameter(c.code, c.os, FakeSystemParametersInfo, result, 32));
    EXPECT_STREQ(c.expected, result);
    if (!c.asksWindows) {
        EXPECT_TRUE(g_spi.calls.empty());
        return;
    }
    ASSERT_EQ(1u, g_spi.calls.size());
    EXPECT_EQ((UINT)c.code, g_spi.calls[0].action);
    // A read passes uiParam 0 for every group but the wallpaper, and always a non-null buffer for
    // the answer.
    EXPECT_EQ(0u, g_spi.calls[0].uiParam);
    EXPECT_EQ(0u, g_spi.calls[0].winIni) << "a read never touches the user's profile";
    EXPECT_TRUE(g_spi.calls[0].hasBuffer);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, SpiAnswerTest,
    ::testing::Values(AnswerCase{"flag_on", 1, 11, 7, L"1", true}, AnswerCase{"flag_off", 118, 11, 0, L"0", true},
                      AnswerCase{"flag_negative", 1, 0, -1, L"1", true},
                      AnswerCase{"number", 14, 11, 600, L"600", true},
                      AnswerCase{"number_negative", 5, 11, -3, L"-3", true},
                      AnswerCase{"number_large", 8198, 11, INT_MIN, L"-2147483648", true},
                      AnswerCase{"trails_2000", 94, 5, 9, L"0", false},
                      AnswerCase{"trails_unknown", 94, 0, 9, L"0", false},
                      AnswerCase{"trails_one", 94, 6, 1, L"0", true}, AnswerCase{"trails_two", 94, 6, 2, L"1", true},
                      AnswerCase{"gate5_closed", 16, 5, 1, L"0", false},
                      AnswerCase{"gate5_flag_open", 16, 6, 5, L"1", true},
                      AnswerCase{"gate5_number_open", 8204, 6, 1400, L"1400", true},
                      AnswerCase{"gate5_wheel", 104, 11, 3, L"3", true},
                      AnswerCase{"gate7_closed", 4130, 6, 1, L"0", false},
                      AnswerCase{"gate7_closed_2003", 4130, 7, 1, L"0", false},
                      AnswerCase{"gate7_flag_open", 4130, 8, 1, L"1", true},
                      AnswerCase{"gate7_flag_open_off", 4168, 8, 0, L"0", true},
                      AnswerCase{"gate7_number_open", 8214, 17, 5, L"5", true},
                      // A Windows newer than the table asks Windows like the newest known one.
                      AnswerCase{"trails_newer", 94, OS_NEWER, 3, L"1", true},
                      AnswerCase{"gate5_newer", 16, OS_NEWER, 1, L"1", true},
                      AnswerCase{"gate7_newer", 4130, OS_NEWER, 1, L"1", true}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.label); });

// A rejected code returns CodeNotListed before any system call and leaves the result untouched.
TEST(SpiAnswer, RejectedCodeWritesNothingAndAsksNothing) {
    for (int code : {0, -1, 65536, 2}) {
        g_spi = FakeSpi();
        wchar_t result[4] = {L'#', L'#', L'#', L'#'};
        EXPECT_EQ(SpiOutcome::CodeNotListed, AnswerSystemParameter(code, 11, FakeSystemParametersInfo, result, 4)) << code;
        EXPECT_EQ(L'#', result[0]);
        EXPECT_TRUE(g_spi.calls.empty());
    }
}

// Every group, the wallpaper included, reports WindowsFailed on a refused read and writes no text.
TEST(SpiAnswer, RefusedReadWritesNothing) {
    for (int code : {1, 14, 94, 16, 4130, 115}) {
        g_spi = FakeSpi();
        g_spi.answer = FALSE;
        wchar_t result[4] = {L'#', L'#', L'#', L'#'};
        EXPECT_EQ(SpiOutcome::WindowsFailed, AnswerSystemParameter(code, 11, FakeSystemParametersInfo, result, 4)) << code;
        EXPECT_EQ(L'#', result[0]) << code;
    }
}

// The fake writes up to 260 characters into the buffer it gets, yet nothing lands past the
// capacity, so the read uses its own 260-character buffer and the text is then cut to capacity
// minus one characters, as "C:\wa" for a capacity of 6.
TEST(SpiAnswer, WallpaperPassesItsBufferSizeAndHonoursTheCapacity) {
    std::wstring longPath = L"C:\\" + std::wstring(300, L'p');
    struct {
        const wchar_t* label;
        std::wstring path;
        int capacity;
        std::wstring expected;
    } cases[] = {
        {L"fits", L"C:\\walls\\sea.bmp", 64, L"C:\\walls\\sea.bmp"},
        {L"empty setting", L"", 64, L""},
        {L"small capacity", L"C:\\walls\\sea.bmp", 6, L"C:\\wa"},
        {L"longest path", longPath, 400, longPath.substr(0, 259)},
        {L"longest path, small capacity", longPath, 100, longPath.substr(0, 99)},
    };
    for (const auto& c : cases) {
        g_spi = FakeSpi();
        g_spi.path = c.path;
        // Sixteen spare '#' characters past the capacity show any overrun.
        std::vector<wchar_t> result(c.capacity + 16, L'#');
        EXPECT_EQ(SpiOutcome::Answered, AnswerSystemParameter(115, 11, FakeSystemParametersInfo, result.data(), c.capacity));
        EXPECT_EQ(c.expected, std::wstring(result.data())) << Narrow(c.label);
        for (size_t i = c.capacity; i < result.size(); ++i)
            ASSERT_EQ(L'#', result[i]) << Narrow(c.label) << ": written past the capacity at " << i;
        ASSERT_EQ(1u, g_spi.calls.size());
        // The size passed is 260 whatever the capacity, so the system never cuts the path below
        // its own buffer.
        EXPECT_EQ(260u, g_spi.calls[0].uiParam) << "the buffer's size in characters";
        EXPECT_EQ(0u, g_spi.calls[0].winIni);
    }
}

// -600 with a capacity of 3 keeps "-6" and the terminator; the fourth character stays '#'.
TEST(SpiAnswer, NumberIsCutToASmallCapacity) {
    g_spi = FakeSpi();
    g_spi.value = -600;
    wchar_t result[8];
    for (wchar_t& ch : result) ch = L'#';
    AnswerSystemParameter(14, 11, FakeSystemParametersInfo, result, 3);
    EXPECT_STREQ(L"-6", result);
    EXPECT_EQ(L'#', result[3]);
}

}  // namespace
