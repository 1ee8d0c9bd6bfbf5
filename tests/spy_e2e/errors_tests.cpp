// What formfit-spy answers to a bad definitions file, a missing file, a
// missing window and a refusal that formfit itself would send.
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
    const struct {
        std::wstring args;
        DWORD exitCode;
        std::string err;  // in standard error
    } cases[] = {
        {L"explain \"" + bad + L"\"" + target, 2,
         Narrow(bad) + ":4: not a definition line: AddControll (a definitions file holds AddDialog, AddControl, "
                       "AddCondition and ModifyDialogs)"},
        {L"preview \"" + bad + L"\"" + target, 2, Narrow(bad) + ":4: not a definition line: AddControll"},
        {L"explain \"" + missing + L"\"" + target, 2, Narrow(missing) + ":0: no such file"},
        {L"explain \"" + refused + L"\"" + target, 0,
         Narrow(refused) + ":1: No dialogs was defined! Please set one with AddDialog!"},
        {L"list --window " + goneHandle, 3, "formfit-spy: no window " + Narrow(goneHandle)},
        {L"explain \"" + good + L"\" --window " + goneHandle, 3, "formfit-spy: no window " + Narrow(goneHandle)},
        {L"list --window 12xy", 3, "not a window handle: 12xy"},
        {L"list --class QvSpyNoSuchClass", 3, "formfit-spy: no visible top-level window of class QvSpyNoSuchClass"},
        {L"list --class QvSpyGone", 3, "no visible top-level window of class QvSpyGone"},
        {L"look" + target, 2, "formfit-spy: unknown subcommand look"},
        {L"explain" + target, 2, "formfit-spy: explain needs a definitions file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.args));
        SpyRun run = RunSpy(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
    EXPECT_EQ(TextOf(dialog), L"Plain");
}
