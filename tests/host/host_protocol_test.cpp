// The stand-in host and the shared wrappers, tested against each other through
// the test-only plug-in, and the host's tokenizer on its own.
#include <gtest/gtest.h>

#include "standin_host.h"
#include "test_support.h"

namespace {

struct TokenCase {
    const wchar_t* args;
    int tokenBytes;
    std::vector<std::pair<int, std::wstring>> tokens;  // result, token text
};

class Tokenizer : public ::testing::TestWithParam<TokenCase> {};

TEST_P(Tokenizer, DeliversTokensInOrderThenEnd) {
    const TokenCase& c = GetParam();
    wchar_t args[256];
    lstrcpynW(args, c.args, 256);
    wchar_t token[128];
    for (const auto& expected : c.tokens) {
        int result = StandInHost::NextToken(args, token, c.tokenBytes);
        EXPECT_EQ(expected.first, result) << Narrow(c.args);
        EXPECT_EQ(expected.second, std::wstring(token)) << Narrow(c.args);
    }
    EXPECT_EQ(HOST_ARG_END, StandInHost::NextToken(args, token, c.tokenBytes));
    EXPECT_EQ(L"", std::wstring(token));
    EXPECT_EQ(HOST_ARG_END, StandInHost::NextToken(args, token, c.tokenBytes)) << "end stays end";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Tokenizer,
    ::testing::Values(
        TokenCase{L"", 128, {}}, TokenCase{L"   \t ", 128, {}},
        TokenCase{L"a bb  ccc", 128, {{1, L"a"}, {1, L"bb"}, {1, L"ccc"}}},
        TokenCase{L"  /X:10 name /NOSCALE", 128, {{2, L"/X:10"}, {1, L"name"}, {2, L"/NOSCALE"}}},
        TokenCase{L"\"two words\" x", 128, {{1, L"two words"}, {1, L"x"}}},
        TokenCase{L"Caption \"SELECT * FROM T WHERE A='1'\"", 128,
                  {{1, L"Caption"}, {1, L"SELECT * FROM T WHERE A='1'"}}},
        TokenCase{L"a\"b c\"d e", 128, {{1, L"ab cd"}, {1, L"e"}}},
        TokenCase{L"\"\" x", 128, {{1, L""}, {1, L"x"}}},
        TokenCase{L"/TEXT:\"a b\"", 128, {{2, L"/TEXT:a b"}}},
        TokenCase{L"\"unclosed quote", 128, {{1, L"unclosed quote"}}},
        // The token buffer's size is in bytes: 8 bytes hold three characters and the terminator.
        TokenCase{L"abcdefgh ij", 8, {{1, L"abc"}, {1, L"ij"}}},
        TokenCase{L"/SWITCHLONG x", 6, {{2, L"/S"}, {1, L"x"}}}));

TEST(Tokenizer, KeepsItsProgressInTheCallersBuffer) {
    wchar_t args[32] = L"one two";
    wchar_t token[16];
    StandInHost::NextToken(args, token, sizeof token);
    EXPECT_EQ(L" two", std::wstring(args));
}

TEST(Tokenizer, SurvivesMissingBuffers) {
    wchar_t token[4] = L"xyz";
    EXPECT_EQ(HOST_ARG_END, StandInHost::NextToken(nullptr, token, sizeof token));
    EXPECT_EQ(L"", std::wstring(token));
    wchar_t args[8] = L"abc d";
    EXPECT_EQ(HOST_ARG_PLAIN, StandInHost::NextToken(args, nullptr, 0));
    EXPECT_EQ(HOST_ARG_PLAIN, StandInHost::NextToken(args, token, 1));  // no room even for the terminator
    EXPECT_EQ(HOST_ARG_END, StandInHost::NextToken(args, token, sizeof token));
}

class TestPlugin : public ::testing::Test {
protected:
    void SetUp() override {
        std::wstring error;
        ASSERT_TRUE(host.Load(BinFile(L"quorvel_testplugin.dll"), &error)) << Narrow(error);
    }
    std::vector<std::pair<DWORD, std::wstring>> Messages() const {
        std::vector<std::pair<DWORD, std::wstring>> out;
        for (const auto& m : host.messages) out.push_back({m.kind, m.text});
        return out;
    }
    StandInHost host;
};

TEST_F(TestPlugin, RegistersInOrderWithFlagsAfterSettingItsVariable) {
    ASSERT_EQ(3u, host.routines.size());
    EXPECT_EQ(L"Tell", host.routines[0].name);
    EXPECT_EQ(0u, host.routines[0].flags);
    EXPECT_EQ(L"Join", host.routines[1].name);
    EXPECT_EQ(1u, host.routines[1].flags);
    EXPECT_EQ(L"Silent", host.routines[2].name);
    EXPECT_EQ((std::vector<int>{HOST_OP_SET_VARIABLE, HOST_OP_REGISTER, HOST_OP_REGISTER, HOST_OP_REGISTER}),
              host.operations);
    ASSERT_NE(nullptr, host.FindVariable(L"test_loaded"));
    EXPECT_EQ(L"yes", *host.FindVariable(L"TEST_LOADED"));
    EXPECT_EQ(1, host.InitResult());
    EXPECT_NE(nullptr, host.Find(L"jOIN")) << "routine names are found without regard to case";
}

TEST_F(TestPlugin, CommandSeesTokensAndSwitchesAsMessages) {
    ASSERT_TRUE(host.Call(L"Tell", L"first /S:1 \"second one\" /FLAG"));
    EXPECT_EQ((std::vector<std::pair<DWORD, std::wstring>>{
                  {1, L"first"}, {2, L"/S:1"}, {1, L"second one"}, {2, L"/FLAG"}, {0, L"end"}}),
              Messages());
}

TEST_F(TestPlugin, FunctionWritesItsResultWithinTheStatedCapacity) {
    std::wstring result;
    ASSERT_TRUE(host.Call(L"Join", L"a /x b c", &result));
    EXPECT_EQ(L"a[/x]|b|c", result);
    ASSERT_TRUE(host.Call(L"Join", L"abcdef", &result, 4));
    EXPECT_EQ(L"abc", result);
}

TEST_F(TestPlugin, RoutineWhoseFirstTokenIsAlreadyTheEndCompletes) {
    wchar_t buffer[8] = L"keep";
    EXPECT_EQ(0, host.CallRaw(L"Silent", L"", buffer, 8));
    EXPECT_EQ(L"keep", std::wstring(buffer)) << "a command leaves the result alone";
    ASSERT_EQ(1u, host.messages.size());
    EXPECT_EQ(L"nothing", host.messages[0].text);
}

TEST_F(TestPlugin, UnknownRoutineAndUnloadForgetRoutines) {
    EXPECT_FALSE(host.Call(L"Nope", L""));
    EXPECT_TRUE(host.Unload());
    EXPECT_TRUE(host.routines.empty());
    EXPECT_FALSE(host.Call(L"Tell", L"x"));
    EXPECT_FALSE(host.Unload());
}

TEST(HostLoad, SaysWhyALibraryCannotBeLoaded) {
    StandInHost host;
    std::wstring error;
    EXPECT_FALSE(host.Load(BinFile(L"no_such_library.dll"), &error));
    EXPECT_NE(std::wstring::npos, error.find(L"cannot load"));
    EXPECT_FALSE(host.Load(L"version.dll", &error)) << "a system DLL is no plug-in";
    EXPECT_NE(std::wstring::npos, error.find(L"Quorvel_PluginInit"));
}

}  // namespace
