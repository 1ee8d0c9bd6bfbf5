// Centring over a window that is minimised: the dialog goes over the place
// where that window will be restored, not over its parking place (a corner
// of the screen, or -32000,-32000 on Windows), at the show and in a /WAIT
// pass that falls due while the window is minimised.
//
// Windows hands a top-level window's restored place over in workspace
// coordinates (from the corner of its monitor's work area); Wine answers
// screen coordinates there even with a work area that starts right of or
// below the monitor's corner. These tests keep the work area at the screen's
// corner, where both agree; the conversion has a table of its own in
// monitor_fit_tests.cpp.
#include "formfit_e2e_fixture.h"

namespace {

RECT Centred(const RECT& dialog, const RECT& over) {
    const int w = dialog.right - dialog.left, h = dialog.bottom - dialog.top;
    const int x = over.left + (over.right - over.left) / 2 - w / 2;
    const int y = over.top + (over.bottom - over.top) / 2 - h / 2;
    return RECT{x, y, x + w, y + h};
}

RECT RestoredPlace(HWND window) {
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    EXPECT_TRUE(GetWindowPlacement(window, &placement));
    return placement.rcNormalPosition;
}

}  // namespace

TEST_F(FormfitE2E, CentringOverAMinimisedWindowUsesItsRestoredPlace) {
    Activate({L"AddDialog QvCentreNow /CENTER:3", L"AddDialog QvCentreLater /CENTER:3 /WAIT:100",
              L"AddDialog QvCentreOwner /CENTER:7"});
    HWND main = host.MainWindow();
    MoveWindow(main, 300, 250, 700, 500, TRUE);
    // A tool window's restored place is in screen coordinates already.
    HWND tool = Keep(CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"Tool", WS_OVERLAPPEDWINDOW, 500, 120, 400, 300,
                                     nullptr, nullptr, nullptr, nullptr));
    ShowWindow(tool, SW_SHOWNOACTIVATE);
    const struct {
        const char* name;
        const wchar_t* cls;
        HWND owner;
        bool minimisedBeforeTheShow;
    } cases[] = {
        {"shown while the main window is minimised", L"QvCentreNow", main, true},
        {"a wait that ends while the main window is minimised", L"QvCentreLater", main, false},
        {"over a minimised owner with WS_EX_TOOLWINDOW", L"QvCentreOwner", tool, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT restored = WindowRect(c.owner);
        HWND dialog = Custom(c.cls, 201, 101, L"Centre", c.owner);
        MoveWindow(dialog, 5, 5, 220, 140, TRUE);
        const RECT before = WindowRect(dialog);
        if (c.minimisedBeforeTheShow) ShowWindow(c.owner, SW_SHOWMINNOACTIVE);
        ShowWindow(dialog, SW_SHOWNOACTIVATE);
        if (!c.minimisedBeforeTheShow) {
            EXPECT_RECT(WindowRect(dialog), before);  // the wait is not over yet
            ShowWindow(c.owner, SW_SHOWMINNOACTIVE);
        }
        ASSERT_TRUE(IsIconic(c.owner));
        EXPECT_RECT(RestoredPlace(c.owner), restored);
        const RECT expected = Centred(before, restored);
        ASSERT_TRUE(PumpUntil([&] {
            const RECT now = WindowRect(dialog);
            return EqualRect(&expected, &now) != 0;
        }))
            << "at " << Describe(WindowRect(dialog)) << ", not " << Describe(expected) << " over the restored place "
            << Describe(restored) << "; the minimised window stands at " << Describe(WindowRect(c.owner));
        ShowWindow(dialog, SW_HIDE);
        ShowWindow(c.owner, SW_SHOWNOACTIVATE);
        StandInHost::Pump(50);
    }
}
