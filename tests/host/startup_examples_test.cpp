// The release's examples, examples/startup/*.txt, are lines a user pastes into
// a start-up script. Each file's lines run through the real libraries in the
// stand-in host: every line must name a routine of theirs, none may draw a
// message (every message either library sends is a refusal), and no formfit
// line may lose part of its arguments to the 63 characters the commands read.
// And formfit-spy check, which the release tells users to run on their
// script, must find nothing in any of them: the mistakes the libraries pass
// over in silence are not in the lines users copy.
#include <gtest/gtest.h>

#include "../../host/script_text.h"
#include "process_run.h"
#include "standin_host.h"
#include "test_support.h"

namespace {

std::wstring StartupFolder() { return L"Z:" + Widen(QUORVEL_SOURCE_DIR) + L"/examples/startup/"; }

std::vector<std::wstring> StartupExamples() { return FileNamesMatching(StartupFolder() + L"*.txt"); }

bool IsFormfitCommand(const std::wstring& word) {
    const wchar_t* commands[] = {L"AddDialog", L"AddControl", L"AddCondition", L"ModifyDialogs"};
    for (const wchar_t* command : commands)
        if (lstrcmpiW(word.c_str(), command) == 0) return true;
    return false;
}

TEST(StartupExamples, EachLinePassesTheLibrariesWithoutARefusal) {
    std::vector<std::wstring> examples = StartupExamples();
    ASSERT_FALSE(examples.empty());
    for (const std::wstring& name : examples) {
        SCOPED_TRACE(Narrow(name));
        std::wstring folder = MakeTempDir(L"startup");  // the position file lands beside the library
        std::wstring formfit = CopyFileTo(BinFile(L"quorvel_formfit.dll"), folder);
        std::wstring probe = CopyFileTo(BinFile(L"quorvel_probe.dll"), folder);
        StandInHost host;
        host.MainWindow();
        std::wstring error;
        ASSERT_TRUE(host.Load(probe, &error)) << Narrow(error);
        ASSERT_TRUE(host.Load(formfit, &error)) << Narrow(error);
        host.Clear();
        std::vector<ScriptLine> lines = ScriptLines(Widen(ReadFileBytes(StartupFolder() + name)));
        EXPECT_FALSE(lines.empty());
        for (const ScriptLine& line : lines) {
            SCOPED_TRACE(::testing::Message() << "line " << line.number << ": " << Narrow(line.text));
            if (IsFormfitCommand(line.word)) {
                EXPECT_LE(line.rest.size(), 63u) << "the command reads only the first 63 characters";
            }
            EXPECT_TRUE(host.Call(line.word, line.rest)) << "no library has this routine";
            for (const auto& message : host.messages)
                ADD_FAILURE() << "message " << message.kind << ": " << Narrow(message.text);
            host.Clear();
        }
        StandInHost::Pump(100);
        EXPECT_TRUE(host.Unload());
        EXPECT_TRUE(host.Unload());
    }
}

TEST(StartupExamples, FormfitSpyCheckFindsNothingInAny) {
    std::vector<std::wstring> examples = StartupExamples();
    ASSERT_FALSE(examples.empty());
    for (const std::wstring& name : examples) {
        SCOPED_TRACE(Narrow(name));
        ProcessResult run =
            RunProcess(L"\"" + BinFile(L"formfit-spy.exe") + L"\" check \"" + StartupFolder() + name + L"\"");
        EXPECT_EQ(0u, run.exitCode) << run.output;
    }
}

}  // namespace
