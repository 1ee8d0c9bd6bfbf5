// formfit-spy preview leaves every rectangle, text and title where the real
// library leaves them at a show: a custom definition and both built-in
// copy/move layouts, folded and pinned.
#include "spy_fixture.h"

namespace {

HWND PreviewDialog(SpyE2E* fixture) {
    HWND dialog = fixture->Custom(L"QvSpyPreview", 600, 220, L"Old title");
    AddStandInControl(dialog, L"TButton", 10, 10, 80, 24, L"OK");
    HWND panel = AddStandInControl(dialog, L"TPanel", 10, 40, 300, 120, L"Panel");
    AddStandInControl(panel, L"TEdit", 5, 5, 100, 22, L"one");
    AddStandInControl(panel, L"TEdit", 5, 40, 100, 22, L"two");
    AddStandInControl(dialog, L"TButton", 100, 10, 80, 24, L"Cancel");
    return dialog;
}

}  // namespace

TEST_F(SpyE2E, PreviewLeavesTheDialogAsTheLibraryDoes) {
    const struct {
        const char* name;
        std::vector<std::wstring> lines;
        int showCopyOptions;  // -1: no file manager INI file
        bool copyMove;
        bool unfoldAfterShow;  // the follow-up pass then has its third combo box
    } cases[] = {
        {"custom",
         {L"AddDialog QvSpyPreview \"New title\" /X:10 /Y:-4 /W:-20 /CENTER:3",
          L"AddControl TButton 2 Renamed /X:5 /W:-10", L"AddControl TEdit 2 /Y:3 /H:-10",
          L"AddControl TButton 9 /X:1", L"AddControl TPanel 1 \"\" /W:40"},
         -1, false, false},
        {"custom, no scale, centred on the parent",
         {L"AddDialog QvSpyPreview /X:-116 /NOSCALE /CENTER:6", L"AddControl TEdit 1 \"New one\""}, -1, false, false},
        {"standard", {L"ModifyDialogs"}, 0, true, false},
        {"standard, pinned", {L"ModifyDialogs"}, 1, true, false},
        {"narrow", {L"ModifyDialogs /NARROW"}, 0, true, true},
        {"narrow, pinned", {L"ModifyDialogs /narrow"}, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.showCopyOptions >= 0) {
            UseFileManagerIni(c.showCopyOptions);
        } else {
            SetEnvironmentVariableW(L"COMMANDER_INI", nullptr);
        }
        auto make = [&]() {
            CopyMoveDialogOptions options;
            options.clientWidth = 600;
            options.unfoldDelayMs = 0;  // unfolded by the test, when it wants
            return c.copyMove ? CopyMoveDialog(options) : PreviewDialog(this);
        };

        HWND previewed = make();
        Show(previewed);
        if (c.unfoldAfterShow) {
            ASSERT_TRUE(UnfoldCopyOptions(previewed));
        }
        DialogState original = StateOf(previewed);
        SpyRun run = RunSpy(L"preview \"" + DefinitionsFile(c.lines) + L"\" --window " + HandleArg(previewed));
        ASSERT_EQ(run.exitCode, 0u) << run.out << run.err;
        EXPECT_EQ(run.FirstLine(), "definition 1 applies");
        EXPECT_FALSE(SameState(StateOf(previewed), original)) << "the preview changed nothing";

        ActivateLines(c.lines);
        HWND shown = make();
        Show(shown);
        if (c.unfoldAfterShow) {
            ASSERT_TRUE(UnfoldCopyOptions(shown));
            // The library's follow-up pass comes a moment after the options unfold.
            DialogState unfolded = StateOf(shown);
            EXPECT_TRUE(PumpUntil([&] { return !SameState(StateOf(shown), unfolded); }));
        }
        ExpectSameState(StateOf(previewed), StateOf(shown));
        ASSERT_TRUE(host.Unload());
        DestroyWindow(previewed);
        DestroyWindow(shown);
    }
}
