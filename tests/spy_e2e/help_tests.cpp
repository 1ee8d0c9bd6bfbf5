// formfit-spy's help names every command and describes each with its
// options and exit codes; a control's handle stands for its dialog.
#include "spy_fixture.h"

TEST_F(SpyE2E, HelpDescribesEachCommandWithItsOptionsAndExitCodes) {
    SpyRun overview = RunSpy(L"help");
    EXPECT_EQ(overview.exitCode, 0u) << overview.err;
    // Each command with the options the spy takes for it, and the exit codes
    // that command answers with.
    const struct {
        const char* command;
        std::vector<const char*> words;
    } cases[] = {
        {"check", {"usage: formfit-spy check <script> [-v]", "-v ", "  0  no findings", "  1  findings", "  2  "}},
        {"list", {"usage: formfit-spy list [target] [--tsv]", "--tsv ", "--window <handle>", "--pick", "  3  no such window"}},
        {"explain",
         {"usage: formfit-spy explain <script>", "--ini <file>", "--pos <file>", "-v ", "--class <class>",
          "  1  no definition applies"}},
        {"preview",
         {"usage: formfit-spy preview <script>", "--ini <file>", "zero or less wide or high",
          "  3  no such window, or a change that could not be made"}},
        {"finder", {"usage: formfit-spy finder", "AddControl <class> <index> /X:0 /Y:0", "  0  the window was closed"}},
        {"help", {"usage: formfit-spy help [command]", "  2  no such command"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_NE(overview.out.find(std::string("\n  ") + c.command + " "), std::string::npos) << overview.out;
        SpyRun run = RunSpy(L"help " + Widen(c.command));
        EXPECT_EQ(run.exitCode, 0u) << run.err;
        EXPECT_NE(run.out.find("exit codes:\n"), std::string::npos) << run.out;
        for (const char* word : c.words) EXPECT_NE(run.out.find(word), std::string::npos) << word << "\n" << run.out;
    }
    SpyRun unknown = RunSpy(L"help look");
    EXPECT_EQ(unknown.exitCode, 2u);
    EXPECT_NE(unknown.err.find("formfit-spy: no command look to describe"), std::string::npos) << unknown.err;
    EXPECT_NE(unknown.err.find("usage: formfit-spy check"), std::string::npos) << unknown.err;
}

TEST_F(SpyE2E, AControlsHandleStandsForItsDialog) {
    HWND dialog = Custom(L"QvSpyControlHandle", 300, 120, L"Outer");
    HWND panel = AddStandInControl(dialog, L"TPanel", 10, 10, 200, 80, L"Panel");
    HWND button = AddStandInControl(panel, L"TButton", 5, 5, 80, 24, L"Go");
    Show(dialog);
    SpyRun run = RunSpy(L"list --window " + HandleArg(button));
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_NE(run.out.find("dialog " + Narrow(HandleArg(dialog)) + " class QvSpyControlHandle"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "formfit-spy: " + Narrow(HandleArg(button)) + " is a control (TButton) of the dialog " +
                           Narrow(HandleArg(dialog)) + ": the spy looks at the dialog; give --window " +
                           Narrow(HandleArg(dialog)) + "\n");
}
