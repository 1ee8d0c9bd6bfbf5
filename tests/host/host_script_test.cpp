// The stand-in host program runs line scripts: what it prints, and how it
// stops on a line that it cannot run.
#include <gtest/gtest.h>

#include "process_run.h"
#include "test_support.h"

namespace {

ProcessResult RunScript(const std::string& script) {
    std::wstring dir = MakeTempDir(L"script");
    CopyFileTo(BinFile(L"quorvel_testplugin.dll"), dir);
    std::wstring path = dir + L"\\test.qvs";
    WriteFileBytes(path, script);
    return RunProcess(L"\"" + BinFile(L"host.exe") + L"\" \"" + path + L"\"");
}

TEST(HostScript, RunsCommandsFunctionsAndVariables) {
    ProcessResult run = RunScript(
        "# a comment\n"
        "\n"
        "load quorvel_testplugin.dll\r\n"
        "print TEST_LOADED\n"
        "Join a \"b c\" /s\n"
        "result\n"
        "Tell x\n"
        "echo done\n"
        "pump 10\n"
        "unload\n");
    EXPECT_EQ(0u, run.exitCode) << run.output;
    EXPECT_EQ("TEST_LOADED = yes\n"
              "Join(a \"b c\" /s) = a|b c[/s]\n"
              "a|b c[/s]\n"
              "message 1: x\n"
              "message 0: end\n"
              "done\n",
              run.output);
}

struct BadLine {
    const char* script;
    const char* expected;  // what the host says after "<file>:<line>: "
};

class HostScriptStops : public ::testing::TestWithParam<BadLine> {};

TEST_P(HostScriptStops, WithFileLineAndReason) {
    ProcessResult run = RunScript(GetParam().script);
    EXPECT_EQ(1u, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos, run.output.find(std::string("test.qvs:") + GetParam().expected)) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("not reached")) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostScriptStops,
    ::testing::Values(BadLine{"Join a\necho not reached\n", "1: unknown command or routine 'Join'"},
                      BadLine{"echo ok\nload missing.dll\necho not reached\n", "2: cannot load"},
                      BadLine{"load\n", "1: load needs a path"},
                      BadLine{"load quorvel_testplugin.dll\nprint NOPE\necho not reached\n", "2: no variable NOPE"},
                      BadLine{"pump soon\n", "1: pump needs a number of milliseconds"},
                      BadLine{"unload\n", "1: nothing is loaded"}));

TEST(HostScript, MissingScriptFails) {
    ProcessResult run = RunProcess(L"\"" + BinFile(L"host.exe") + L"\" Z:\\no\\such\\script.qvs");
    EXPECT_EQ(1u, run.exitCode);
    EXPECT_NE(std::string::npos, run.output.find("cannot open the script")) << run.output;
}

}  // namespace

namespace {

TEST(HostScript, DialogCommandsKeepTitlesAndTextsAsWritten) {
    ProcessResult run = RunScript(
        "dialog TCutDlg 200 100 Cut  here\n"
        "control TButton 10 20 80 24 Cut 532 Button\n"
        "layout\n"
        "destroy\n"
        "layout\n");
    EXPECT_EQ(1u, run.exitCode);
    EXPECT_NE(std::string::npos, run.output.find("dialog TCutDlg \"Cut  here\": ")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("  TButton \"Cut 532 Button\": left 10 top 20 width 80 height 24"))
        << run.output;
    EXPECT_NE(std::string::npos, run.output.find("test.qvs:5: no dialog")) << run.output;
}

}  // namespace
