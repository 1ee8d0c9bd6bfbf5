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
        {"watch", {"usage: formfit-spy watch <script>", "--explain", "--log <file>", "  0  ended by Ctrl+C"}},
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
    EXPECT_NE(unknown.err.find("usage: formfit-spy help [command]"), std::string::npos) << unknown.err;
}

// Commands in any letter case, a near miss named, and after a mistake the
// usage of the command concerned only.
TEST_F(SpyE2E, TheCommandLineIsReadAsAWindowsUserTypesIt) {
    std::wstring clean = DefinitionsFile({L"AddDialog TFindDlg /W:60", L"ModifyDialogs"}, L"clean.qvs");
    const struct {
        std::wstring args;
        DWORD exitCode;
        std::string out;               // a part of standard output ("" for none)
        std::vector<const char*> err;  // parts of standard error
        const char* notInErr;          // a text that must not be there
    } cases[] = {
        {L"CHECK \"" + clean + L"\"", 0, "2 formfit lines read, no findings", {}, nullptr},
        {L"Help Check", 0, "usage: formfit-spy check <script> [-v]", {}, nullptr},
        {L"chek \"" + clean + L"\"", 2, "",
         {"formfit-spy: no command chek (did you mean check?)\n", "usage: formfit-spy check <script> [-v]\n"},
         "usage: formfit-spy list"},
        {L"explian \"" + clean + L"\"", 2, "", {"(did you mean explain?)", "usage: formfit-spy explain <script>", "target: "},
         "usage: formfit-spy check"},
        {L"help chek", 2, "", {"no command chek to describe (did you mean check?)", "usage: formfit-spy help"}, nullptr},
        {L"look", 2, "", {"formfit-spy: no command look; the commands are check, list, explain, preview, watch, finder, help, --version"},
         "usage:"},
        {L"", 2, "", {"formfit-spy: no command; the commands are check, list"}, "usage:"},
        {L"check", 2, "", {"formfit-spy: check needs a script\nusage: formfit-spy check <script> [-v]\n"}, "list"},
        {L"list --tsv --tsv2", 2, "", {"unexpected argument --tsv2", "usage: formfit-spy list [target] [--tsv]"}, "check"},
        {L"--version extra", 2, "", {"formfit-spy: unexpected argument extra", "usage: formfit-spy --version"}, nullptr},
        {L"FINDER now", 2, "", {"unexpected argument now", "usage: formfit-spy finder"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.args));
        SpyRun run = RunSpy(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
        for (const char* part : c.err) EXPECT_NE(run.err.find(part), std::string::npos) << part << "\n" << run.err;
        if (c.notInErr) {
            EXPECT_EQ(run.err.find(c.notInErr), std::string::npos) << run.err;
        }
        EXPECT_EQ(run.err.find("subcommand"), std::string::npos) << run.err;
    }
}

// A double click in Explorer starts the spy without arguments in a console of
// its own, which closes when it ends: it shows its help there and waits for
// a key. The test starts it so (CREATE_NEW_CONSOLE), waits for the help, and
// presses a key in that console.
TEST_F(SpyE2E, StartedAloneInAConsoleItShowsItsHelpAndWaitsForAKey) {
    // Its console is a new window in front: a test that looks for the
    // console it started, or for the window in front, waits for its turn.
    SessionSettingLock turn(kTopmostLock);
    std::wstring outPath = folder + L"\\alone-out.txt";
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(StartInConsoleOfItsOwn(L"\"" + BinFile(L"formfit-spy.exe") + L"\"", outPath, nullptr, &process));
    PumpUntil([&] { return ReadFileBytes(outPath).find("Press any key") != std::string::npos ||
                           WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; });
    std::string text = ReadFileBytes(outPath);
    EXPECT_NE(text.find("commands:\n  check"), std::string::npos) << text;
    EXPECT_NE(text.find("Press any key to close this window."), std::string::npos) << text;
    // It waits: still running once it has said so.
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 0), (DWORD)WAIT_TIMEOUT);

    // A key in its console: this program joins that console for a moment.
    FreeConsole();
    bool attached = AttachConsole(process.dwProcessId) != 0;
    EXPECT_TRUE(attached) << GetLastError();
    if (attached) {
        HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
        INPUT_RECORD keys[2] = {};
        for (int i = 0; i < 2; ++i) {
            keys[i].EventType = KEY_EVENT;
            keys[i].Event.KeyEvent.bKeyDown = i == 0;
            keys[i].Event.KeyEvent.wRepeatCount = 1;
            keys[i].Event.KeyEvent.wVirtualKeyCode = VK_SPACE;
            keys[i].Event.KeyEvent.uChar.UnicodeChar = L' ';
        }
        DWORD written = 0;
        EXPECT_TRUE(WriteConsoleInputW(input, keys, 2, &written));
        CloseHandle(input);
        FreeConsole();
    }
    PumpUntil([&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; });
    DWORD exitCode = 99;
    GetExitCodeProcess(process.hProcess, &exitCode);
    if (exitCode == STILL_ACTIVE) TerminateProcess(process.hProcess, 99);
    EXPECT_EQ(exitCode, 0u);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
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
