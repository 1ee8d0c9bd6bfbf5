// How the routines deal with the host's token operation: the buffer sizes
// they state, and a host that fills a token buffer to its last character
// without a terminator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../probe/probe_state.h"
#include "../../probe/system_queries.h"
#include "../../probe/wmi_value.h"
#include "test_support.h"

namespace {

// A careless host: each token fills the whole buffer it is given with `fill`
// and no terminator, until `tokens` tokens are handed out; then it answers
// the end with an empty token.
struct CarelessHost {
    std::vector<int> tokenBytes;
    std::vector<std::wstring> messages;
    int tokens = 0;
    wchar_t fill = L'7';
};
CarelessHost g_careless;

int __cdecl CarelessCallback(int op, void* record) {
    if (op == HOST_OP_NEXT_ARG) {
        HostNextArgRecord* next = static_cast<HostNextArgRecord*>(record);
        g_careless.tokenBytes.push_back(next->tokenBytes);
        int chars = next->tokenBytes / (int)sizeof(wchar_t);
        if (g_careless.tokens-- <= 0) {
            if (chars > 0) next->token[0] = 0;
            return HOST_ARG_END;
        }
        for (int i = 0; i < chars; ++i) next->token[i] = g_careless.fill;
        return HOST_ARG_PLAIN;
    }
    if (op == HOST_OP_MESSAGE) g_careless.messages.push_back(static_cast<HostMessageRecord*>(record)->text);
    return 0;
}

class RoutineTokensTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_careless = CarelessHost();
        g_probeHost = CarelessCallback;
    }
    void TearDown() override { g_probeHost = nullptr; }

    std::wstring Run(HostRoutine routine, const wchar_t* args) {
        wchar_t result[64];
        for (wchar_t& c : result) c = L'#';
        HostCall call = {0, args, result, 32};
        EXPECT_EQ(0, routine(&call));
        for (int i = 32; i < 64; ++i) EXPECT_EQ(L'#', result[i]);
        return result[0] == L'#' ? L"<untouched>" : std::wstring(result);
    }
};

TEST_F(RoutineTokensTest, QueryFunctionsStateTheirTokenSizeAndCutAnUnterminatedToken) {
    // 127 sevens, the most the 128-character token keeps, parse to a wrapped
    // number; GetSystemMetrics knows no such index.
    g_careless.tokens = 1;
    EXPECT_EQ(L"<untouched>", Run(RoutineGetSystemMetrics, L"x"));
    ASSERT_EQ(1u, g_careless.tokenBytes.size());
    EXPECT_EQ(256, g_careless.tokenBytes[0]);
    ASSERT_EQ(1u, g_careless.messages.size());

    g_careless = CarelessHost();
    g_careless.tokens = 1;
    Run(RoutineGetSysColor, L"x");
    ASSERT_EQ(1u, g_careless.messages.size());
    EXPECT_EQ(std::wstring(127, L'7'), g_careless.messages[0]) << "the token as typed, cut inside its buffer";

    g_careless = CarelessHost();
    g_careless.tokens = 1;
    g_careless.fill = L'1';  // 127 ones: a wrapped decimal number outside the table
    Run(RoutineSystemParametersInfo, L"x");
    EXPECT_EQ(std::vector<int>{256}, g_careless.tokenBytes);
    EXPECT_EQ(1u, g_careless.messages.size());
}

TEST_F(RoutineTokensTest, WmiValueStatesItsTokenSizesAndCutsAnUnterminatedName) {
    g_careless.tokens = 1;  // a full property name, then no query
    EXPECT_EQ(L"<untouched>", Run(RoutineGetWMIValue, L"x"));
    EXPECT_EQ((std::vector<int>{512, 2048}), g_careless.tokenBytes);
    EXPECT_EQ(std::vector<std::wstring>{L"Query is empty."}, g_careless.messages);
}

TEST_F(RoutineTokensTest, NoTokenAtAllCountsAsZero) {
    g_careless.tokens = 0;
    wchar_t expected[16];
    wsprintfW(expected, L"%d", GetSystemMetrics(0));
    EXPECT_EQ(expected, Run(RoutineGetSystemMetrics, nullptr));
    EXPECT_TRUE(g_careless.messages.empty());
}

}  // namespace
