// Layout passes that come after the show: the delayed pass of a /WAIT
// definition and the follow-up on the copy/move dialog. Each keeps what it
// took at show time.
#include "formfit_e2e_fixture.h"

TEST_F(FormfitE2E, WaitDelaysTheLayoutAndEachPassKeepsItsOwnDialog) {
    Activate({L"AddDialog QvWait Waited /WAIT:1500 /X:100", L"AddControl TButton 1 /X:50"});
    // Two dialogs of one class, shown one right after the other: the second
    // show must not redirect the first one's pass (nor its scale).
    HWND wide = Custom(L"QvWait", 600, 100, L"Wide");
    HWND wideButton = AddStandInControl(wide, L"TButton", 10, 10, 80, 24, L"A");
    HWND plain = Custom(L"QvWait", 532, 100, L"Plain");
    HWND plainButton = AddStandInControl(plain, L"TButton", 10, 10, 80, 24, L"B");
    Rects before = Snapshot(wide);
    Rects plainBefore = Snapshot(plain);
    before.insert(plainBefore.begin(), plainBefore.end());
    ShowWindow(wide, SW_SHOWNOACTIVATE);
    ShowWindow(plain, SW_SHOWNOACTIVATE);
    ExpectRects(before);  // the wait has not passed yet
    EXPECT_EQ(TextOf(wide), L"Wide");

    ASSERT_TRUE(PumpUntil([&] { return TextOf(wide) == L"Waited" && TextOf(plain) == L"Waited"; }));
    StandInHost::Pump(300);
    Rects expected = before;
    expected[wide] = Offset(before[wide], 113, 0, 0, 0);  // scaled at 604
    expected[wideButton] = Offset(before[wideButton], 56, 0, 0, 0);
    expected[plain] = Offset(before[plain], 100, 0, 0, 0);
    expected[plainButton] = Offset(before[plainButton], 50, 0, 0, 0);
    ExpectRects(expected);
}

TEST_F(FormfitE2E, CopyMoveDefinitionIgnoresItsWait) {
    Activate({L"AddDialog DIALOG_COPYMOVE /WAIT:5000", L"AddControl TButton 1 /X:10"});
    CopyMoveDialogOptions options;
    options.unfoldDelayMs = 0;
    HWND dialog = CopyMoveDialog(options);
    HWND browse = NthDescendant(dialog, L"TButton", 1);
    RECT before = RectInParent(browse);
    Show(dialog);
    EXPECT_RECT(RectInParent(browse), Offset(before, 10, 0, 0, 0));
}

TEST_F(FormfitE2E, DelayedPassOnAClosedDialogDoesNothing) {
    Activate({L"AddDialog QvGone /WAIT:300 /SAVE:15 /X:10"});
    HWND dialog = Custom(L"QvGone");
    ShowWindow(dialog, SW_SHOWNOACTIVATE);
    DestroyWindow(dialog);
    StandInHost::Pump(600);  // the wait is over
    // No rectangle was remembered for a window that no longer exists.
    std::string positions = ReadFileBytes(folder + L"\\quorvel_formfit.pos");
    EXPECT_NE(positions.find("[Common]"), std::string::npos);
    EXPECT_EQ(positions.find("Left"), std::string::npos) << positions;
}

TEST_F(FormfitE2E, FollowUpWithoutOptionGroupTouchesNothingOutsideItsDialog) {
    Activate({}, L"/NARROW");
    // Another copy/move dialog, not shown, whose option group a search over
    // the whole desktop would find. (On Windows the child enumeration of a
    // null window walks the top-level windows; Wine refuses it, so there this
    // case cannot fail.)
    CopyMoveDialogOptions unfolded;
    unfolded.unfolded = 1;
    HWND other = CopyMoveDialog(unfolded);
    Rects otherBefore = Snapshot(other);

    CopyMoveDialogOptions options;
    options.unfolded = 0;
    options.withOptionGroup = false;
    HWND dialog = CopyMoveDialog(options);
    AddStandInControl(dialog, L"TMyComboBox", 10, 140, 200, 22, L"Third");
    Show(dialog);
    StandInHost::Pump(300);
    ExpectRects(otherBefore);
}

// A pass comes due as a window timer on its dialog; the dialog itself must
// never see that timer, nor keep receiving timers once the pass is done. Its
// own timers reach it as always.
TEST_F(FormfitE2E, TheDialogNeverSeesThePassTimer) {
    Activate({L"AddDialog QvTimer Waited /WAIT:100 /X:10"});
    HWND dialog = Custom(L"QvTimer", 532, 150, L"Own");
    const UINT_PTR kOwnTimer = 7;
    SetTimer(dialog, kOwnTimer, 30, nullptr);
    RecordedMessages().clear();
    ShowWindow(dialog, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(PumpUntil([&] { return TextOf(dialog) == L"Waited"; }));
    StandInHost::Pump(300);  // a timer left running would come several times meanwhile
    KillTimer(dialog, kOwnTimer);
    int own = 0;
    for (const RecordedMessage& m : RecordedMessages()) {
        if (m.window != dialog || m.message != WM_TIMER) continue;
        EXPECT_EQ(m.wParam, kOwnTimer) << "the dialog saw a timer it did not set";
        own += m.wParam == kOwnTimer;
    }
    EXPECT_GT(own, 3);  // its own timer was not swallowed
}
