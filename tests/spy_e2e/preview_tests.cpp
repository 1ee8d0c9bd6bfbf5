// formfit-spy preview leaves every rectangle, text and title where the real
// library leaves them at a show: a custom definition and both built-in
// copy/move layouts, folded and pinned.
#include <algorithm>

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

namespace {

// A control that refuses every new text (its window procedure answers FALSE
// to WM_SETTEXT) and, when asked for one, destroys the control named by its
// property "QvVictim": the spy's next change to that one finds it gone.
LRESULT CALLBACK RefusingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC original = reinterpret_cast<WNDPROC>(GetPropW(window, L"QvOriginal"));
    if (message == WM_SETTEXT) {
        HWND victim = reinterpret_cast<HWND>(GetPropW(window, L"QvVictim"));
        if (victim && IsWindow(victim)) DestroyWindow(victim);
        return FALSE;
    }
    if (message == WM_NCDESTROY) {
        RemovePropW(window, L"QvVictim");
        RemovePropW(window, L"QvOriginal");
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    }
    return CallWindowProcW(original, window, message, wParam, lParam);
}

}  // namespace

// preview checks each change it makes: a text the window refuses and a
// window gone before its move are named with the reason, the other changes
// are made, and the exit code is 3. (On Windows, a file manager run as
// administrator refuses every change from a spy run without: the message
// and the move fail with ERROR_ACCESS_DENIED, which the spy explains. Wine
// has no such integrity levels, so the refusals here are the window's own.)
TEST_F(SpyE2E, PreviewSaysWhichChangeWasRefusedAndWhy) {
    HWND dialog = Custom(L"QvSpyRefuses", 400, 150, L"Old title");
    HWND refusing = AddStandInControl(dialog, L"TButton", 10, 10, 80, 24, L"Keep");
    HWND victim = AddStandInControl(dialog, L"TButton", 100, 10, 80, 24, L"Gone");
    HWND fine = AddStandInControl(dialog, L"TButton", 190, 10, 80, 24, L"Fine");
    SetPropW(refusing, L"QvVictim", victim);
    SetPropW(refusing, L"QvOriginal", reinterpret_cast<HANDLE>(GetWindowLongPtrW(refusing, GWLP_WNDPROC)));
    SetWindowLongPtrW(refusing, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RefusingProc));
    Show(dialog);
    RECT fineBefore = RectInParent(fine);
    std::wstring script = DefinitionsFile({L"AddDialog QvSpyRefuses \"New title\"", L"AddControl TButton 1 Refused",
                                           L"AddControl TButton 2 /X:40", L"AddControl TButton 3 /X:40"});
    SpyRun run = RunSpy(L"preview \"" + script + L"\" --window " + HandleArg(dialog));
    EXPECT_EQ(run.exitCode, 3u) << run.out << run.err;
    EXPECT_EQ(run.err,
              "preview: not applied: TButton 1: text \"Refused\": the window refused the text (it answered FALSE to "
              "WM_SETTEXT)\n"
              "preview: not applied: TButton 2: move: the window is gone (error 1400)\n"
              "preview: 2 of 4 changes to " + Narrow(HandleArg(dialog)) + " were not applied; the others were\n");
    EXPECT_EQ(run.out.find("preview: applied"), std::string::npos) << run.out;
    EXPECT_FALSE(IsWindow(victim));
    EXPECT_EQ(TextOf(refusing), L"Keep");
    EXPECT_EQ(TextOf(dialog), L"New title");
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_RECT(RectInParent(fine), Offset(fineBefore, Scaled(client.right, 40), 0, 0, 0));
}

// With the file manager minimised, the spy centres as the library does: over
// the place where the main window will be restored, and says so. Wine answers
// GetWindowPlacement for another process's window with the window's present
// rectangle ("not fully supported on other process window"), so there the
// spy sees the parking place as the restored one; Windows answers the
// restored place to every process. Either way the preview lands where the
// centring over the place named in its explanation puts it.
TEST_F(SpyE2E, PreviewCentresOverTheRestoredPlaceOfAMinimisedMainWindow) {
    HWND main = host.MainWindow();
    MoveWindow(main, 300, 250, 700, 500, TRUE);
    const RECT restored = WindowRect(main);
    HWND dialog = Custom(L"QvSpyMinimised", 201, 101, L"Minimised");
    MoveWindow(dialog, 5, 5, 220, 140, TRUE);
    Show(dialog);
    ShowWindow(main, SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(IsIconic(main));
    const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    const RECT place = wine ? WindowRect(main) : restored;
    SpyRun run = RunSpy(L"preview \"" + DefinitionsFile({L"AddDialog QvSpyMinimised /CENTER:3"}) + L"\" --window " +
                        HandleArg(dialog));
    ASSERT_EQ(run.exitCode, 0u) << run.out << run.err;
    const std::string named = Narrow(L"minimised: over its restored place left " + std::to_wstring(place.left) +
                                     L" top " + std::to_wstring(place.top) + L" width " +
                                     std::to_wstring(place.right - place.left) + L" height " +
                                     std::to_wstring(place.bottom - place.top) + L":");
    EXPECT_NE(run.out.find(named), std::string::npos) << named << "\n" << run.out;
    // Centred over that place, kept on the screen.
    const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    LONG x = place.left + (place.right - place.left) / 2 - 110, y = place.top + (place.bottom - place.top) / 2 - 70;
    x = std::max(screen.left, std::min(x, screen.right - 220));
    y = std::max(screen.top, std::min(y, screen.bottom - 140));
    EXPECT_RECT(WindowRect(dialog), (RECT{x, y, x + 220, y + 140}));
    ShowWindow(main, SW_SHOWNOACTIVATE);
}

// A change that would leave the dialog or a control no width or height is
// refused and said; the window keeps its place and size.
TEST_F(SpyE2E, PreviewRefusesAChangeThatLeavesNoWidthOrHeight) {
    const struct {
        const wchar_t* line;
        std::string refusal;  // in standard error
    } cases[] = {
        {L"AddControl TButton 1 /W:-80", "preview: not applied: TButton 1: move: it would make the window 0 wide and 24 high"},
        {L"AddControl TButton 1 /H:-30 /W:10", "preview: not applied: TButton 1: move: it would make the window 90 wide and -6 high"},
        {L"AddDialog QvSpyNoRoom /H:-5000", "preview: not applied: the dialog: move: it would make the window "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.line));
        HWND dialog = Custom(L"QvSpyNoRoom");
        HWND button = AddStandInControl(dialog, L"TButton", 10, 10, 80, 24, L"Go");
        Show(dialog);
        RECT client;
        GetClientRect(dialog, &client);
        ASSERT_EQ(client.right, 532);  // the offsets below are those pixels
        RECT buttonBefore = RectInParent(button), dialogBefore = RectInParent(dialog);
        std::wstring script = wcsncmp(c.line, L"AddDialog", 9) == 0 ? DefinitionsFile({c.line})
                                                                   : DefinitionsFile({L"AddDialog QvSpyNoRoom", c.line});
        SpyRun run = RunSpy(L"preview \"" + script + L"\" --window " + HandleArg(dialog));
        EXPECT_EQ(run.exitCode, 3u) << run.out << run.err;
        EXPECT_NE(run.err.find(c.refusal), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("preview: applied"), std::string::npos) << run.out;
        EXPECT_RECT(RectInParent(button), buttonBefore);
        EXPECT_RECT(RectInParent(dialog), dialogBefore);
        DestroyWindow(dialog);
    }
}
