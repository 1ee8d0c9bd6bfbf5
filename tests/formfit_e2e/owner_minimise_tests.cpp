// The file manager minimised to the taskbar and restored with a modified
// dialog open: the dialog is neither closed nor opened again. Its layout is
// not applied a second time, its position is neither remembered nor
// restored, and a pass still waiting goes on.
//
// Windows tells an owned window of its owner's minimise and restore with
// WM_SHOWWINDOW, lParam SW_PARENTCLOSING and SW_PARENTOPENING, and the
// window's default procedure then hides or shows it with a plain
// ShowWindow (a second WM_SHOWWINDOW, lParam 0) while it processes that
// message. Only that hide and show are the owner's: any other is the
// application's, also while the owner is minimised. Wine's default procedure
// does the same with the message, but Wine never sends it: these tests send
// it as Windows does, around the owner's own minimise and restore.
#include "formfit_e2e_fixture.h"

namespace {

void MinimiseOwner(HWND owner, HWND dialog) {
    SendMessageW(dialog, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
    ShowWindow(owner, SW_SHOWMINNOACTIVE);
    StandInHost::Pump(100);
    EXPECT_FALSE(IsWindowVisible(dialog)) << "the dialog's default procedure did not hide it";
}

void RestoreOwner(HWND owner, HWND dialog) {
    ShowWindow(owner, SW_SHOWNOACTIVATE);
    SendMessageW(dialog, WM_SHOWWINDOW, TRUE, SW_PARENTOPENING);
    StandInHost::Pump(100);
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog's default procedure did not show it";
}

// A dialog procedure may take its owner's minimise and restore into its own
// hands instead of passing them to the default procedure: the dialog then
// stays as it is.
const wchar_t kOwnProcedureProperty[] = L"QvTestOwnProcedure";

LRESULT CALLBACK KeepsItselfProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC own = reinterpret_cast<WNDPROC>(GetPropW(window, kOwnProcedureProperty));
    if (message == WM_SHOWWINDOW && lParam != 0) return 0;
    if (message == WM_NCDESTROY) RemovePropW(window, kOwnProcedureProperty);
    return CallWindowProcW(own, window, message, wParam, lParam);
}

void KeepsItselfThroughItsOwnersChanges(HWND dialog) {
    LONG_PTR own = SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KeepsItselfProcedure));
    SetPropW(dialog, kOwnProcedureProperty, reinterpret_cast<HANDLE>(own));
}

// Counts the timer ticks that the thread retrieves for one window. Set after
// the library's hooks, it is called before them, while a pass's tick is still
// a WM_TIMER.
struct TickCounter {
    static HWND window;
    static int ticks;
    HHOOK hook;
    explicit TickCounter(HWND counted) {
        window = counted;
        ticks = 0;
        hook = SetWindowsHookExW(WH_GETMESSAGE, Count, nullptr, GetCurrentThreadId());
        EXPECT_NE(hook, nullptr);
    }
    ~TickCounter() {
        if (hook) UnhookWindowsHookEx(hook);
    }
    static LRESULT CALLBACK Count(int code, WPARAM removal, LPARAM lParam) {
        const MSG* message = reinterpret_cast<const MSG*>(lParam);
        if (code == HC_ACTION && removal == PM_REMOVE && message && message->message == WM_TIMER &&
            message->hwnd == window)
            ++ticks;
        return CallNextHookEx(nullptr, code, removal, lParam);
    }
};
HWND TickCounter::window;
int TickCounter::ticks;

}  // namespace

class OwnerMinimised : public FormfitE2E {
protected:
    HWND FoldedCopyMove() {
        CopyMoveDialogOptions options;
        options.unfolded = 0;
        options.unfoldDelayMs = 0;  // unfolded only by UnfoldCopyOptions
        return CopyMoveDialog(options);
    }
    void MinimiseAndRestore(HWND dialog, int times) {
        for (int i = 0; i < times; ++i) {
            MinimiseOwner(host.MainWindow(), dialog);
            RestoreOwner(host.MainWindow(), dialog);
        }
    }
};

// The built-in layout once moved four buttons 113 pixels further right at
// every restore, until they left the dialog.
TEST_F(OwnerMinimised, TheLayoutIsNotAppliedAgainAtARestore) {
    Activate({});
    HWND dialog = FoldedCopyMove();
    Show(dialog);
    Rects laidOut = Snapshot(dialog);
    MinimiseAndRestore(dialog, 3);
    ASSERT_TRUE(IsWindowVisible(dialog));
    ExpectRects(laidOut);
}

TEST_F(OwnerMinimised, ACustomDialogKeepsWhereTheUserPutItAndNothingIsSaved) {
    Activate({L"AddDialog QvOwned Owned /SAVE:15 /CENTER:1 /X:12 /W:20"});
    HWND dialog = Custom(L"QvOwned", 532, 200, L"Own");
    Show(dialog);
    EXPECT_EQ(TextOf(dialog), L"Owned");
    SetWindowTextW(dialog, L"Renamed by the file manager");
    MoveWindow(dialog, 17, 19, 400, 180, TRUE);  // the user moves and sizes it
    Rects moved = Snapshot(dialog);
    std::wstring positions = folder + L"\\quorvel_formfit.pos";
    std::string before = ReadFileBytes(positions);

    MinimiseAndRestore(dialog, 2);
    ExpectRects(moved);  // neither laid out, nor restored, nor centred
    EXPECT_EQ(TextOf(dialog), L"Renamed by the file manager");
    EXPECT_EQ(ReadFileBytes(positions), before) << "a minimise is no hide: nothing is remembered";

    Hide(dialog);  // a real hide remembers where the user put it
    EXPECT_NE(ReadFileBytes(positions).find("Left=17"), std::string::npos) << ReadFileBytes(positions);
}

// The dialog stays on the screen through the owner's minimise, and the file
// manager then hides and shows it itself: that hide and that show are the
// application's, a close and an open like any other.
TEST_F(OwnerMinimised, AHideAndShowOutsideTheOwnersMinimiseAreTheApplications) {
    Activate({L"AddDialog QvKept Kept /SAVE:1 /Y:7 /NOSCALE"});
    HWND dialog = Custom(L"QvKept", 532, 200, L"Own");
    KeepsItselfThroughItsOwnersChanges(dialog);
    Show(dialog);
    EXPECT_EQ(TextOf(dialog), L"Kept");
    MoveWindow(dialog, 17, 19, 400, 180, TRUE);  // the user moves it
    SendMessageW(dialog, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
    ShowWindow(host.MainWindow(), SW_SHOWMINNOACTIVE);
    StandInHost::Pump(100);
    ASSERT_TRUE(IsWindowVisible(dialog)) << "the dialog's procedure was to keep it on the screen";

    Hide(dialog);
    std::wstring positions = folder + L"\\quorvel_formfit.pos";
    EXPECT_NE(ReadFileBytes(positions).find("Left=17"), std::string::npos) << "the hide was not remembered";
    SetWindowTextW(dialog, L"Own");
    RECT before = WindowRect(dialog);
    Show(dialog);
    EXPECT_EQ(TextOf(dialog), L"Kept") << "the show was not laid out";
    EXPECT_RECT(WindowRect(dialog), Offset(before, 0, 7, 0, 0));

    Rects shown = Snapshot(dialog);
    ShowWindow(host.MainWindow(), SW_SHOWNOACTIVATE);
    SendMessageW(dialog, WM_SHOWWINDOW, TRUE, SW_PARENTOPENING);
    StandInHost::Pump(100);
    ExpectRects(shown);
}

// The library is freed while its owner's minimise has hidden a dialog, and
// loaded again: the new load is not misled by what the first one saw. The
// owner's restore is still the owner's when the new load sees it, and the
// file manager's next show of the dialog is laid out by the new definitions,
// also when the restore came while no library was loaded.
TEST_F(OwnerMinimised, AReloadIsNotMisledByAnEarlierLoadsMinimise) {
    for (bool restoredWhileUnloaded : {true, false}) {
        SCOPED_TRACE(restoredWhileUnloaded ? "restored while unloaded" : "restored after the reload");
        Activate({L"AddDialog QvReloaded Old /Y:5"});
        HWND dialog = Custom(L"QvReloaded", 532, 200, L"Own");
        Show(dialog);
        ASSERT_EQ(TextOf(dialog), L"Old");
        MinimiseOwner(host.MainWindow(), dialog);
        ASSERT_TRUE(host.Unload());
        if (restoredWhileUnloaded) {
            RestoreOwner(host.MainWindow(), dialog);
            Hide(dialog);  // the file manager closes it, unseen
            Activate({L"AddDialog QvReloaded New /Y:7"});
        } else {
            Activate({L"AddDialog QvReloaded New /Y:7"});
            Rects kept = Snapshot(dialog);
            RestoreOwner(host.MainWindow(), dialog);
            ExpectRects(kept);
            EXPECT_EQ(TextOf(dialog), L"Old") << "the owner's restore was laid out";
            Hide(dialog);
        }
        SetWindowTextW(dialog, L"Own");
        RECT before = WindowRect(dialog);
        Show(dialog);
        EXPECT_EQ(TextOf(dialog), L"New") << "the show was swallowed";
        EXPECT_RECT(WindowRect(dialog), Offset(before, 0, 7, 0, 0));
        Hide(dialog);
        ASSERT_TRUE(host.Unload());
        DestroyWindow(dialog);
    }
}

// The file manager may close a dialog while it is minimised (it ends, or a
// background operation finishes): the dialog had no hide of its own, and
// where the user put it must not be lost.
TEST_F(OwnerMinimised, ADialogDestroyedWhileTheOwnerIsMinimisedIsRemembered) {
    Activate({L"AddDialog QvOwnedGone Gone /SAVE:15"});
    HWND dialog = Custom(L"QvOwnedGone", 532, 200, L"Own");
    Show(dialog);
    MoveWindow(dialog, 23, 29, 400, 180, TRUE);
    MinimiseOwner(host.MainWindow(), dialog);
    std::wstring positions = folder + L"\\quorvel_formfit.pos";
    EXPECT_EQ(ReadFileBytes(positions).find("Left=23"), std::string::npos) << "a minimise is no hide";
    DestroyWindow(dialog);
    std::string saved = ReadFileBytes(positions);
    EXPECT_NE(saved.find("Left=23"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Top=29"), std::string::npos) << saved;
    ShowWindow(host.MainWindow(), SW_SHOWNOACTIVATE);
}

TEST_F(OwnerMinimised, ADelayedPassRunsWhenDueAndOnlyOnce) {
    Activate({L"AddDialog QvOwnedLate Late /WAIT:200 /X:20"});
    HWND dialog = Custom(L"QvOwnedLate", 532, 200, L"Early");
    RECT first = WindowRect(dialog);
    ShowWindow(dialog, SW_SHOWNOACTIVATE);
    MinimiseOwner(host.MainWindow(), dialog);  // the pass still waits
    ASSERT_TRUE(PumpUntil([&] { return TextOf(dialog) == L"Late"; })) << "the pending pass ended at the minimise";
    RestoreOwner(host.MainWindow(), dialog);
    MinimiseAndRestore(dialog, 1);
    StandInHost::Pump(400);
    EXPECT_RECT(WindowRect(dialog), Offset(first, 20, 0, 0, 0));
}

// The narrow layout's follow-up waits for the copy options to unfold; the
// owner's minimise, whether the options unfold before or after its restore,
// neither ends it nor runs it twice. While the owner is minimised the
// follow-up does not poll: the file manager may stay in the taskbar for
// hours.
TEST_F(OwnerMinimised, AWaitingFollowUpAppliesOnceTheOptionsUnfold) {
    for (bool unfoldWhileMinimised : {false, true}) {
        SCOPED_TRACE(unfoldWhileMinimised ? "unfolded while minimised" : "unfolded after the restore");
        Activate({}, L"/NARROW");
        HWND dialog = FoldedCopyMove();  // 532 wide: the scale is 532
        Show(dialog);
        MinimiseOwner(host.MainWindow(), dialog);
        {
            TickCounter polls(dialog);
            StandInHost::Pump(200);  // several polling periods while hidden
            EXPECT_EQ(TickCounter::ticks, 0) << "the follow-up polled while the owner was minimised";
        }
        Rects expected;
        if (unfoldWhileMinimised) {
            ASSERT_TRUE(UnfoldCopyOptions(dialog));
            expected = Snapshot(dialog);
        }
        RestoreOwner(host.MainWindow(), dialog);
        if (!unfoldWhileMinimised) {
            ASSERT_TRUE(UnfoldCopyOptions(dialog));  // no message pumped: the follow-up has not looked yet
            expected = Snapshot(dialog);
        }
        // The follow-up narrows the new combo box and the three check boxes
        // inside the option group by 114 pixels, once.
        HWND box = CopyMoveOptionGroup(dialog);
        const std::pair<const wchar_t*, int> narrowed[] = {
            {L"TMyComboBox", 1}, {L"TCheckBox", 1}, {L"TCheckBox", 2}, {L"TCheckBox", 3}};
        for (const auto& control : narrowed) {
            HWND window = NthDescendant(box, control.first, control.second);
            ASSERT_NE(window, nullptr);
            expected[window] = Offset(expected[window], 0, 0, -114, 0);
        }
        HWND last = NthDescendant(box, L"TCheckBox", 3);
        RECT wanted = expected[last];
        ASSERT_TRUE(PumpUntil([&] {
            RECT now = RectInParent(last);
            return EqualRect(&now, &wanted) != FALSE;
        })) << "the follow-up never applied: " << Describe(RectInParent(last)) << " wanted " << Describe(wanted);
        StandInHost::Pump(200);
        MinimiseAndRestore(dialog, 2);
        StandInHost::Pump(200);
        ExpectRects(expected);

        Hide(dialog);
        ASSERT_TRUE(host.Unload());
    }
}
