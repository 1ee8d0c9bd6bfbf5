// Remembered positions and centring on two monitors, through the built
// library in the stand-in host: where a dialog comes back after it was
// closed on the second monitor, across both, or where no monitor is; where
// centring puts it; and which screen size names the resolution section.
#include <windows.h>

#include "../../formfit/position_memory.h"
#include "formfit_e2e_fixture.h"
#include "monitors.h"

namespace {

RECT At(LONG left, LONG top, const SIZE& size) { return RECT{left, top, left + size.cx, top + size.cy}; }

SIZE SizeOf(const RECT& r) { return SIZE{r.right - r.left, r.bottom - r.top}; }

class TwoMonitorFormfit : public FormfitE2E {
protected:
    TwoMonitors monitors;
    SIZE dialogSize = {0, 0};  // outer size of the tests' dialogs

    void SetUp() override {
        ASSERT_TRUE(ReadTwoMonitors(&monitors));
        FormfitE2E::SetUp();
        HWND measure = Custom(L"QvMeasure", kClientWidth, kClientHeight);
        dialogSize = SizeOf(WindowRect(measure));
        DestroyWindow(measure);
        // Every case below needs the dialog to fit on the smaller monitor
        // with room to spare.
        ASSERT_LT(dialogSize.cx * 2, monitors.second.right - monitors.second.left);
        ASSERT_LT(dialogSize.cy * 2, monitors.second.bottom - monitors.second.top);
    }

    static const int kClientWidth = 300, kClientHeight = 150;

    HWND Dialog(const wchar_t* cls, HWND owner = reinterpret_cast<HWND>(-1)) {
        return Custom(cls, kClientWidth, kClientHeight, L"Dialog", owner);
    }

    // Shows a dialog of `cls`, puts it at `where` as the user would, and
    // closes it (hidden, then destroyed): the library saves it at the hide.
    void CloseAt(const wchar_t* cls, const RECT& where) {
        HWND dialog = Dialog(cls);
        Show(dialog);
        MoveWindow(dialog, where.left, where.top, where.right - where.left, where.bottom - where.top, TRUE);
        // The system itself keeps the window where it was put, on a monitor
        // or not: what comes back later is the library's doing.
        EXPECT_RECT(WindowRect(dialog), where);
        Hide(dialog);
        DestroyWindow(dialog);
    }
    // Shows a new dialog of `cls` and answers where it stands.
    RECT ShowAgain(const wchar_t* cls) {
        HWND dialog = Dialog(cls);
        Show(dialog);
        return WindowRect(dialog);
    }

    std::wstring PositionFile() const { return folder + L"\\quorvel_formfit.pos"; }
    // The rectangle a section of the position file holds; all -1 when it is missing.
    RECT Stored(DWORD hash) const {
        wchar_t section[16];
        wsprintfW(section, L"%X", hash);
        auto read = [&](const wchar_t* key) {
            return (LONG)GetPrivateProfileIntW(section, key, -1, PositionFile().c_str());
        };
        LONG left = read(L"Left"), top = read(L"Top");
        return RECT{left, top, left + read(L"Width"), top + read(L"Height")};
    }
    static DWORD LayoutHash(const wchar_t* cls) { return TextHash(Narrow(cls).c_str(), 0); }
};

// The monitor that holds all of `r`: 0 the primary, 1 the second, -1 neither
// (across both, or off both).
int MonitorHolding(const RECT& r, const TwoMonitors& m) {
    if (Holds(m.primary, r)) return 0;
    if (Holds(m.second, r)) return 1;
    return -1;
}

TEST_F(TwoMonitorFormfit, ClosedOnEitherMonitorComesBackWhereItWas) {
    const RECT& p = monitors.primary;
    const RECT& s = monitors.second;
    const SIZE d = dialogSize;
    const struct {
        const wchar_t* cls;
        RECT closedAt;
        int monitor;
    } cases[] = {
        {L"QvOnSecond", At(s.left + 100, s.top + 80, d), 1},
        {L"QvSecondCorner", At(s.right - d.cx, s.bottom - d.cy, d), 1},  // touching its right and bottom edges
        {L"QvSecondLeftEdge", At(s.left, s.top + 40, d), 1},            // its left edge on the boundary
        {L"QvPrimaryRightEdge", At(p.right - d.cx, p.top + 40, d), 0},  // its right edge on the boundary
        {L"QvOnPrimary", At(p.left + 200, p.top + 150, d), 0},
    };
    std::vector<std::wstring> script;
    for (const auto& c : cases) script.push_back(std::wstring(L"AddDialog ") + c.cls + L" /SAVE:15");
    Activate(script);
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.cls) + " closed at " + Describe(c.closedAt));
        CloseAt(c.cls, c.closedAt);
        EXPECT_RECT(Stored(LayoutHash(c.cls)), c.closedAt);
        RECT again = ShowAgain(c.cls);
        EXPECT_RECT(again, c.closedAt);
        EXPECT_EQ(MonitorHolding(again, monitors), c.monitor);
    }
}

// A dialog closed across the boundary, every part of it on one monitor or
// the other, comes back exactly there. One that was partly where no monitor
// is (below the smaller one) comes back wholly on the monitor that held the
// larger part of it, with its size.
TEST_F(TwoMonitorFormfit, ClosedAcrossBothComesBackWhereItWasWhenAllOfItWasShown) {
    const RECT& p = monitors.primary;
    const RECT& s = monitors.second;
    const SIZE d = dialogSize;
    const LONG top = s.top + 60;
    ASSERT_GT(p.bottom, s.bottom) << "the test bed's second monitor is the lower one";
    const struct {
        const wchar_t* cls;
        RECT closedAt, expected;
        int monitor;
    } cases[] = {
        {L"QvAcrossMostlySecond", At(s.left - d.cx / 4, top, d), At(s.left - d.cx / 4, top, d), -1},
        {L"QvAcrossMostlyPrimary", At(s.left - d.cx * 3 / 4, top, d), At(s.left - d.cx * 3 / 4, top, d), -1},
        // Half of it below the second monitor: three eighths on the second,
        // a quarter on the primary.
        {L"QvAcrossPartlyNowhere", At(s.left - d.cx / 4, s.bottom - d.cy / 2, d), At(s.left, s.bottom - d.cy, d), 1},
    };
    std::vector<std::wstring> script;
    for (const auto& c : cases) script.push_back(std::wstring(L"AddDialog ") + c.cls + L" /SAVE:15");
    Activate(script);
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.cls) + " closed at " + Describe(c.closedAt));
        ASSERT_EQ(MonitorsUnder(c.closedAt, ReadMonitors()), 2);
        CloseAt(c.cls, c.closedAt);
        EXPECT_RECT(Stored(LayoutHash(c.cls)), c.closedAt);  // saved as it was
        RECT again = ShowAgain(c.cls);
        EXPECT_RECT(again, c.expected);
        EXPECT_EQ(MonitorHolding(again, monitors), c.monitor);
    }
}

// A rectangle that lies on no monitor (the monitor it was closed on is gone,
// or the part of the virtual screen that no monitor shows) comes back onto
// the nearest monitor by the shortest way.
TEST_F(TwoMonitorFormfit, ClosedWhereNoMonitorIsComesBackOntoTheNearest) {
    const RECT& p = monitors.primary;
    const RECT& s = monitors.second;
    const SIZE d = dialogSize;
    const struct {
        const wchar_t* cls;
        RECT closedAt, expected;
        int monitor;
    } cases[] = {
        // Under the lower second monitor, 20 pixels below it and 200 right of
        // the primary one: the second is nearer.
        {L"QvBelowSecond", At(s.left + 200, s.bottom + 20, d), At(s.left + 200, s.bottom - d.cy, d), 1},
        // Right of every monitor: back against the second's right edge.
        {L"QvRightOfAll", At(s.right + 300, s.top + 50, d), At(s.right - d.cx, s.top + 50, d), 1},
        // Left of the primary monitor (one that stood there is gone).
        {L"QvLeftOfAll", At(p.left - 2000, p.top + 70, d), At(p.left, p.top + 70, d), 0},
        // Below the primary monitor, where no second one reaches.
        {L"QvBelowPrimary", At(p.left + 100, p.bottom + 500, d), At(p.left + 100, p.bottom - d.cy, d), 0},
        // Far above the second monitor: brought down to its top.
        {L"QvAboveSecond", At(s.left + 100, s.top - 3000, d), At(s.left + 100, s.top, d), 1},
    };
    std::vector<std::wstring> script;
    for (const auto& c : cases) script.push_back(std::wstring(L"AddDialog ") + c.cls + L" /SAVE:15");
    Activate(script);
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.cls) + " closed at " + Describe(c.closedAt));
        ASSERT_EQ(MonitorsUnder(c.closedAt, ReadMonitors()), 0);
        CloseAt(c.cls, c.closedAt);
        RECT again = ShowAgain(c.cls);
        EXPECT_RECT(again, c.expected);
        EXPECT_EQ(MonitorHolding(again, monitors), c.monitor);
    }
}

// The resolution section is named after the primary monitor's size, not the
// virtual screen's, wherever the dialog stands.
TEST_F(TwoMonitorFormfit, TheResolutionSectionIsNamedAfterThePrimaryMonitorsSize) {
    Activate({L"AddDialog QvResolution /SAVE:15"});
    const RECT where = At(monitors.second.left + 50, monitors.second.top + 50, dialogSize);
    CloseAt(L"QvResolution", where);

    const DWORD layout = LayoutHash(L"QvResolution");
    const RECT virtualScreen = UnionOf(ReadMonitors());
    const DWORD primary = TextHash(SizeText(monitors.primary).c_str(), layout);
    const DWORD wholeDesktop = TextHash(SizeText(virtualScreen).c_str(), layout);
    ASSERT_NE(SizeText(monitors.primary), SizeText(virtualScreen));
    EXPECT_RECT(Stored(primary), where);
    EXPECT_EQ(Stored(wholeDesktop).left, -1) << "a section for " << SizeText(virtualScreen);

    HWND again = Dialog(L"QvResolution");
    Show(again);
    EXPECT_EQ((DWORD)(ULONG_PTR)GetPropW(again, L"DHASH"), primary);
    EXPECT_RECT(WindowRect(again), where);
}

// Centring is over the reference window (the main window, or the parent
// with bit 4), so the dialog lands on that window's monitor, wholly, and
// after a restore from the other monitor too.
TEST_F(TwoMonitorFormfit, CentringLandsOnTheMonitorOfTheWindowCentredOn) {
    const RECT& p = monitors.primary;
    const RECT& s = monitors.second;
    // Windows to centre on: three quarters of a monitor, in its middle.
    auto middleOf = [](const RECT& m) {
        LONG w = (m.right - m.left) * 3 / 4, h = (m.bottom - m.top) * 3 / 4;
        LONG left = m.left + (m.right - m.left - w) / 2, top = m.top + (m.bottom - m.top - h) / 2;
        return RECT{left, top, left + w, top + h};
    };
    HWND other = Custom(L"QvOtherOwner", 200, 100);
    ShowWindow(other, SW_SHOWNOACTIVATE);
    Activate({L"AddDialog QvCentreMain /CENTER:3", L"AddDialog QvCentreParent /CENTER:7",
              L"AddDialog QvCentreSaved /SAVE:15 /CENTER:3"});
    // The saved one was last closed on the second monitor.
    MoveWindow(host.MainWindow(), p.left + 100, p.top + 100, 800, 600, TRUE);
    CloseAt(L"QvCentreSaved", At(s.left + 20, s.top + 20, dialogSize));

    const struct {
        const char* name;
        const wchar_t* cls;
        int mainOn, otherOn;  // where the main window and the other owner stand
        bool ownedByOther;
        int monitor;  // where the dialog must land
        bool mainMinimisedFromMaximised;
    } cases[] = {
        {"over the main window on the second", L"QvCentreMain", 1, 0, false, 1, false},
        {"over the main window on the primary", L"QvCentreMain", 0, 1, false, 0, false},
        {"owned by a window on the second, centred over the main window", L"QvCentreMain", 0, 1, true, 0, false},
        {"over its parent on the second", L"QvCentreParent", 0, 1, true, 1, false},
        {"over its parent on the primary", L"QvCentreParent", 1, 0, true, 0, false},
        {"restored on the second, centred over the main window on the primary", L"QvCentreSaved", 0, 1, false, 0, false},
        // It comes back filling the second monitor's work area, while it
        // stands minimised on the primary one.
        {"over the main window minimised from maximised on the second", L"QvCentreMain", 1, 0, false, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT& mainOn = c.mainOn ? s : p;
        // Maximised, it fills its monitor from its top left quarter: the
        // middle of that quarter is not the middle of the monitor.
        const RECT mainAt = c.mainMinimisedFromMaximised
                                ? RECT{mainOn.left, mainOn.top, (mainOn.left + mainOn.right) / 2,
                                       (mainOn.top + mainOn.bottom) / 2}
                                : middleOf(mainOn);
        const RECT otherAt = middleOf(c.otherOn ? s : p);
        MoveWindow(host.MainWindow(), mainAt.left, mainAt.top, mainAt.right - mainAt.left, mainAt.bottom - mainAt.top,
                   TRUE);
        MoveWindow(other, otherAt.left, otherAt.top, otherAt.right - otherAt.left, otherAt.bottom - otherAt.top, TRUE);
        RECT over = c.cls == std::wstring(L"QvCentreParent") ? otherAt : mainAt;
        if (c.mainMinimisedFromMaximised) {
            ShowWindow(host.MainWindow(), SW_MAXIMIZE);
            ShowWindow(host.MainWindow(), SW_SHOWMINNOACTIVE);
            MONITORINFO info = {};
            info.cbSize = sizeof(info);
            ASSERT_TRUE(GetMonitorInfoW(MonitorFromRect(&mainAt, MONITOR_DEFAULTTONEAREST), &info));
            over = info.rcWork;
        }
        HWND dialog = Dialog(c.cls, c.ownedByOther ? other : host.MainWindow());
        Show(dialog);
        const RECT got = WindowRect(dialog);
        const LONG w = got.right - got.left, h = got.bottom - got.top;
        EXPECT_EQ(w, dialogSize.cx);
        EXPECT_EQ(h, dialogSize.cy);
        const LONG x = over.left + (over.right - over.left) / 2 - w / 2;
        const LONG y = over.top + (over.bottom - over.top) / 2 - h / 2;
        EXPECT_RECT(got, (RECT{x, y, x + w, y + h}));
        EXPECT_EQ(MonitorHolding(got, monitors), c.monitor) << Describe(got);
        Hide(dialog);
        DestroyWindow(dialog);
        if (c.mainMinimisedFromMaximised) {
            ShowWindow(host.MainWindow(), SW_SHOWNOACTIVATE);
            ShowWindow(host.MainWindow(), SW_RESTORE);
        }
    }
}

// Centred over a main window that stands across the boundary, the dialog
// would lie across both monitors: it lands wholly on the monitor that holds
// the larger part of that window, moved only as far as that takes. A main
// window that is minimised counts with the place where it will be restored,
// not with its parking place on the primary monitor.
TEST_F(TwoMonitorFormfit, CentringOverAWindowAcrossBothLandsOnOneMonitor) {
    const RECT& p = monitors.primary;
    const RECT& s = monitors.second;
    const SIZE d = dialogSize;
    Activate({L"AddDialog QvCentreAcross /CENTER:3"});
    const LONG top = s.top + 50, height = d.cy * 2;
    const struct {
        const char* name;
        RECT mainAt;
        int monitor;
    } cases[] = {
        {"main window mostly on the primary", RECT{s.left - d.cx, top, s.left + d.cx / 3, top + height}, 0},
        {"main window mostly on the second", RECT{s.left - d.cx / 3, top, s.left + d.cx, top + height}, 1},
    };
    for (const auto& c : cases) {
        for (bool minimised : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.name << (minimised ? ", minimised" : ""));
            MoveWindow(host.MainWindow(), c.mainAt.left, c.mainAt.top, c.mainAt.right - c.mainAt.left,
                       c.mainAt.bottom - c.mainAt.top, TRUE);
            if (minimised) ShowWindow(host.MainWindow(), SW_SHOWMINNOACTIVE);
            HWND dialog = Dialog(L"QvCentreAcross");
            Show(dialog);
            const RECT got = WindowRect(dialog);
            const LONG y = c.mainAt.top + (c.mainAt.bottom - c.mainAt.top) / 2 - d.cy / 2;
            const RECT expected = c.monitor == 0 ? At(p.right - d.cx, y, d) : At(s.left, y, d);
            EXPECT_RECT(got, expected);
            EXPECT_EQ(MonitorHolding(got, monitors), c.monitor) << Describe(got);
            Hide(dialog);
            DestroyWindow(dialog);
            if (minimised) ShowWindow(host.MainWindow(), SW_SHOWNOACTIVATE);
        }
    }
}

}  // namespace
