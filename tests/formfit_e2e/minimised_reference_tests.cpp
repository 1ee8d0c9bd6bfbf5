// Centring over a window that is minimised: the dialog goes over the place
// where that window will be restored, not over its parking place (a corner
// of the screen, or -32000,-32000 on Windows), at the show and in a /WAIT
// pass that falls due while the window is minimised. A window minimised from
// maximised comes back maximised: the dialog goes over the work area it will
// fill, not over the restored place it had before it was maximised.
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

bool RestoresMaximised(HWND window) {
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    return GetWindowPlacement(window, &placement) && (placement.flags & WPF_RESTORETOMAXIMIZED);
}

RECT WorkAreaOf(const RECT& place) {
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    EXPECT_TRUE(GetMonitorInfoW(MonitorFromRect(&place, MONITOR_DEFAULTTONEAREST), &info));
    return info.rcWork;
}

// Minimised (from maximised, or not), without activating it, and back.
void Minimise(HWND window, bool fromMaximised) {
    if (fromMaximised) ShowWindow(window, SW_MAXIMIZE);
    ShowWindow(window, SW_SHOWMINNOACTIVE);
}

void BackToNormal(HWND window) {
    ShowWindow(window, SW_SHOWNOACTIVATE);
    if (IsZoomed(window)) ShowWindow(window, SW_RESTORE);
}

}  // namespace

TEST_F(FormfitE2E, CentringOverAMinimisedWindowUsesItsRestoredPlace) {
    Activate({L"AddDialog QvCentreNow /CENTER:3", L"AddDialog QvCentreLater /CENTER:3 /WAIT:100",
              L"AddDialog QvCentreOwner /CENTER:7"});
    HWND main = host.MainWindow();
    // Away from the middle of the screen: centred over the restored place,
    // the dialog lands far from where it lands centred over the work area.
    MoveWindow(main, 100, 80, 700, 500, TRUE);
    // A tool window's restored place is in screen coordinates already.
    HWND tool = Keep(CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"Tool", WS_OVERLAPPEDWINDOW, 500, 120, 400, 300,
                                     nullptr, nullptr, nullptr, nullptr));
    ShowWindow(tool, SW_SHOWNOACTIVATE);
    const struct {
        const char* name;
        const wchar_t* cls;
        HWND owner;
        bool minimisedBeforeTheShow;
        bool fromMaximised;
    } cases[] = {
        {"shown while the main window is minimised", L"QvCentreNow", main, true, false},
        {"a wait that ends while the main window is minimised", L"QvCentreLater", main, false, false},
        {"over a minimised owner with WS_EX_TOOLWINDOW", L"QvCentreOwner", tool, true, false},
        {"shown while the main window is minimised from maximised", L"QvCentreNow", main, true, true},
        {"a wait that ends while the main window is minimised from maximised", L"QvCentreLater", main, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT restored = WindowRect(c.owner);
        HWND dialog = Custom(c.cls, 201, 101, L"Centre", c.owner);
        MoveWindow(dialog, 5, 5, 220, 140, TRUE);
        const RECT before = WindowRect(dialog);
        if (c.minimisedBeforeTheShow) Minimise(c.owner, c.fromMaximised);
        ShowWindow(dialog, SW_SHOWNOACTIVATE);
        if (!c.minimisedBeforeTheShow) {
            EXPECT_RECT(WindowRect(dialog), before);  // the wait is not over yet
            Minimise(c.owner, c.fromMaximised);
        }
        ASSERT_TRUE(IsIconic(c.owner));
        EXPECT_RECT(RestoredPlace(c.owner), restored);
        ASSERT_EQ(RestoresMaximised(c.owner), c.fromMaximised);
        const RECT over = c.fromMaximised ? WorkAreaOf(restored) : restored;
        const RECT expected = Centred(before, over);
        ASSERT_TRUE(PumpUntil([&] {
            const RECT now = WindowRect(dialog);
            return EqualRect(&expected, &now) != 0;
        }))
            << "at " << Describe(WindowRect(dialog)) << ", not " << Describe(expected) << " over "
            << Describe(over) << "; the minimised window stands at " << Describe(WindowRect(c.owner));
        ShowWindow(dialog, SW_HIDE);
        BackToNormal(c.owner);
        StandInHost::Pump(50);
        EXPECT_RECT(WindowRect(c.owner), restored);
    }
}
