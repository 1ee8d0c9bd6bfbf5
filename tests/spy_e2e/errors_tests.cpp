// What formfit-spy answers to a script with lines of other commands, a
// missing file, a missing window, a bad command line and a refusal that
// formfit itself would send.
#include "../../formfit/layout.h"
#include "spy_fixture.h"

TEST_F(SpyE2E, ErrorsGiveTheirExitCodesAndFileLineTexts) {
    HWND dialog = Custom(L"QvSpyErrors", 300, 100, L"Plain");
    Show(dialog);
    HWND gone = Custom(L"QvSpyGone");
    std::wstring goneHandle = HandleArg(gone);
    DestroyWindow(gone);
    std::wstring target = L" --window " + HandleArg(dialog);
    std::wstring good = DefinitionsFile({L"AddDialog QvSpyErrors D1"}, L"good.qvs");
    std::wstring bad = DefinitionsFile({L"# a comment", L"", L"AddDialog QvSpyErrors D1", L"AddControll TButton 1 /X:5"},
                                       L"bad.qvs");
    std::wstring refused = DefinitionsFile({L"AddControl TButton 1 /X:5", L"AddDialog QvSpyErrors D1"}, L"refused.qvs");
    std::wstring missing = folder + L"\\missing.qvs";
    std::wstring image = folder + L"\\image.qvs";
    ASSERT_TRUE(WriteFileBytes(image, std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)));
    std::wstring decimal = std::to_wstring((ULONG_PTR)dialog);
    const struct {
        std::wstring args;
        DWORD exitCode;
        std::string err;  // in standard error
    } cases[] = {
        // A line of another command is skipped, said only under -v.
        {L"explain \"" + bad + L"\"" + target, 0, ""},
        {L"explain -v \"" + bad + L"\"" + target, 0,
         Narrow(bad) + ":4: skipped: AddControll is not a formfit command (did you mean AddControl? formfit-spy check "
                       "lists such mistakes)"},
        {L"explain \"" + missing + L"\"" + target, 2, Narrow(missing) + ":0: no such file"},
        // A file that cannot be read, in words; the same for --ini and --pos.
        {L"check \"" + folder + L"\"", 2, Narrow(folder) + ":0: is a folder, not a file"},
        {L"check \"" + folder + L"\\*.none\"", 2, Narrow(folder) + "\\*.none:0: no file matches"},
        {L"check \"" + folder + L"\\*d.qvs\"", 2, "3 files match (bad.qvs, good.qvs, refused.qvs): name one"},
        {L"check \"" + folder + L"\\no folder\\x.qvs\"", 2, ":0: no such folder: " + Narrow(folder) + "\\no folder\\"},
        {L"check \"" + image + L"\"", 2,
         Narrow(image) + ":0: this is no text file: it holds NUL bytes that are no UTF-16 text"},
        {L"explain \"" + good + L"\" --ini \"" + folder + L"\\missing.ini\"" + target, 2,
         Narrow(folder) + "\\missing.ini:0: no such file (given with --ini)"},
        {L"explain \"" + good + L"\" --pos \"" + folder + L"\"" + target, 2,
         Narrow(folder) + ":0: is a folder, not a file (given with --pos)"},
        {L"explain \"" + folder + L"\\g*.qvs\"" + target, 0, ""},
        {L"explain \"" + refused + L"\"" + target, 0,
         Narrow(refused) + ":1: No dialogs was defined! Please set one with AddDialog!"},
        {L"list --window " + goneHandle, 3, "formfit-spy: no window " + Narrow(goneHandle)},
        {L"explain \"" + good + L"\" --window " + goneHandle, 3, "formfit-spy: no window " + Narrow(goneHandle)},
        // Handles are hexadecimal; a decimal one is said to be read so.
        {L"list --window " + decimal, 3,
         "formfit-spy: no window 0x" + Narrow(decimal) + "; handles are read as hexadecimal: " + Narrow(decimal) +
             " is 0x" + Narrow(decimal) + "; the decimal number " + Narrow(decimal) + " would be " +
             Narrow(HandleArg(dialog)) + ", which is a window: give --window " + Narrow(HandleArg(dialog))},
        {L"list --window 12xy", 2, "formfit-spy: not a window handle: 12xy (hexadecimal, such as 0x1A2B)"},
        {L"explain \"" + good + L"\" --window 0xZZ", 2, "formfit-spy: not a window handle: 0xZZ"},
        {L"list --window", 2, "formfit-spy: --window needs a value"},
        {L"list --class QvSpyNoSuchClass", 3, "formfit-spy: no visible top-level window of class QvSpyNoSuchClass"},
        {L"list --class QvSpyGone", 3, "no visible top-level window of class QvSpyGone"},
        {L"look" + target, 2, "formfit-spy: unknown subcommand look"},
        {L"explain" + target, 2, "formfit-spy: explain needs a script"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.args));
        SpyRun run = RunSpy(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        if (c.err.empty()) {
            EXPECT_EQ(run.err, "");
        }
    }
    EXPECT_EQ(TextOf(dialog), L"Plain");
}

// explain and preview read a whole start-up script: the user's other lines,
// and the stand-in host's, are passed over; -v says so for each.
TEST_F(SpyE2E, ExplainAndPreviewReadAWholeStartUpScript) {
    HWND dialog = Custom(L"QvSpyWhole", 400, 150, L"Whole");
    AddStandInControl(dialog, L"TButton", 10, 10, 80, 24, L"Go");
    Show(dialog);
    std::wstring script = DefinitionsFile({L"# start-up", L"load quorvel_formfit.dll", L"dialog QvSpyWhole",
                                           L"AddDialog QvSpyWhole \"Whole script\"", L"AddControl TButton 1 /X:8",
                                           L"echo the definitions are in", L"ModifyDialogs", L"pump 100"},
                                          L"whole.qvs");
    std::string at = Narrow(script) + ":";
    std::wstring target = L" --window " + HandleArg(dialog);
    RECT before = RectInParent(Descendants(dialog)[0]);
    const struct {
        std::wstring args;
        std::string err;  // all of standard error
    } cases[] = {
        {L"explain \"" + script + L"\"" + target, ""},
        {L"explain \"" + script + L"\" -v" + target,
         at + "2: skipped: load is not a formfit command\n" + at + "3: skipped: dialog is not a formfit command\n" + at +
             "6: skipped: echo is not a formfit command\n" + at + "8: skipped: pump is not a formfit command\n"},
        {L"preview \"" + script + L"\"" + target, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.args));
        SpyRun run = RunSpy(c.args);
        EXPECT_EQ(run.exitCode, 0u) << run.out << run.err;
        EXPECT_EQ(run.FirstLine(), "definition 1 applies");
        EXPECT_NE(run.out.find("  line 4: AddDialog QvSpyWhole \"Whole script\"\n"), std::string::npos) << run.out;
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(TextOf(dialog), L"Whole script");
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_RECT(RectInParent(Descendants(dialog)[0]), Offset(before, Scaled(ScaledReferenceFor(client.right), 8), 0, 0, 0));
}
