// Keeping a restored dialog on its nearest monitor: the clamp as a table over
// monitor layouts handed to it, and the monitors that the system reports.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "../../formfit/monitor_fit.h"

// Beside the record's own namespace, where the assertions look for them.
bool operator==(const Placement& a, const Placement& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

std::ostream& operator<<(std::ostream& out, const Placement& b) {
    return out << "(" << b.left << ", " << b.top << ", " << b.width << ", " << b.height << ")";
}

namespace {

// Monitor layouts, primary first, as the system lists them.
const std::vector<RECT> kSingle = {{0, 0, 1280, 1024}};
const RECT kPrimary = {0, 0, 1920, 1080};
const std::vector<RECT> kPrimaryOnly = {kPrimary};
const std::vector<RECT> kRight = {kPrimary, {1920, 0, 3840, 1080}};
const std::vector<RECT> kLeft = {kPrimary, {-1920, 0, 0, 1080}};
const std::vector<RECT> kAbove = {kPrimary, {0, -1080, 1920, 0}};
const std::vector<RECT> kBelow = {kPrimary, {0, 1080, 1920, 2160}};
// A 1280x1024 monitor right of the primary one, its top edge 200 lower.
const std::vector<RECT> kMixed = {kPrimary, {1920, 200, 3200, 1224}};

const LONG kMax = 2147483647;
const LONG kMin = -2147483647 - 1;

Placement Fit(Placement box, const std::vector<RECT>& monitors) {
    FitToMonitors(box, monitors.data(), (int)monitors.size());
    return box;
}

TEST(MonitorFit, TheClampOverMonitorLayouts) {
    struct Case {
        const char* name;
        const std::vector<RECT>& monitors;
        Placement box, expected;
    } cases[] = {
        // One monitor: the rules a single screen always had.
        {"one: on the screen", kSingle, {100, 120, 400, 300}, {100, 120, 400, 300}},
        {"one: past the right edge", kSingle, {1000, 10, 500, 300}, {780, 10, 500, 300}},
        {"one: wider than the screen", kSingle, {1000, 10, 1500, 300}, {0, 10, 1280, 300}},
        {"one: left of the screen", kSingle, {-30, 10, 400, 300}, {0, 10, 400, 300}},
        {"one: top above the screen is kept", kSingle, {10, -30, 400, 300}, {10, -30, 400, 300}},
        {"one: wholly above the screen", kSingle, {100, -900, 400, 300}, {100, 0, 400, 300}},
        {"one: past the bottom", kSingle, {10, 924, 400, 300}, {10, 724, 400, 300}},
        {"one: taller than the screen", kSingle, {10, 10, 400, 1074}, {10, 0, 400, 1024}},
        {"one: at the upper limits", kSingle, {kMax, kMax, kMax, kMax}, {0, 0, 1280, 1024}},
        {"one: at the lower limits", kSingle, {kMin, kMin, 400, 300}, {0, 0, 400, 300}},

        // A second monitor to the right.
        {"right: wholly on the second", kRight, {2200, 100, 600, 400}, {2200, 100, 600, 400}},
        {"right: past the second's right edge", kRight, {3500, 100, 600, 400}, {3240, 100, 600, 400}},
        {"right: across, all of it shown", kRight, {1800, 100, 600, 400}, {1800, 100, 600, 400}},
        {"right: across, mostly on the primary, past the bottom", kRight, {1500, 900, 600, 400}, {1320, 680, 600, 400}},
        {"right: across, half and half, past the bottom", kRight, {1620, 900, 600, 400}, {1320, 680, 600, 400}},
        {"right: wider than the second", kRight, {2000, 10, 3000, 400}, {1920, 10, 1920, 400}},

        // A second monitor to the left, at negative coordinates.
        {"left: wholly on the second", kLeft, {-1500, 200, 600, 400}, {-1500, 200, 600, 400}},
        {"left: past the second's left edge", kLeft, {-2000, 200, 600, 400}, {-1920, 200, 600, 400}},
        {"left: across, all of it shown", kLeft, {-400, 200, 600, 400}, {-400, 200, 600, 400}},
        {"left: across, mostly on the second, past the bottom", kLeft, {-400, 900, 600, 400}, {-600, 680, 600, 400}},
        {"left: past the second's bottom", kLeft, {-1500, 900, 600, 400}, {-1500, 680, 600, 400}},

        // A second monitor above the primary one.
        {"above: wholly on the second", kAbove, {100, -900, 400, 300}, {100, -900, 400, 300}},
        {"above: top above the second is kept", kAbove, {100, -1100, 400, 300}, {100, -1100, 400, 300}},
        {"above: wholly above the second", kAbove, {100, -2000, 400, 300}, {100, -1080, 400, 300}},
        {"above: across, all of it shown", kAbove, {100, -250, 400, 300}, {100, -250, 400, 300}},

        // A second monitor below the primary one.
        {"below: wholly on the second", kBelow, {100, 1500, 400, 300}, {100, 1500, 400, 300}},
        {"below: past the second's bottom", kBelow, {100, 2000, 400, 300}, {100, 1860, 400, 300}},
        {"below: across, mostly on the second", kBelow, {100, 1000, 400, 300}, {100, 1000, 400, 300}},
        {"below: across, all of it shown", kBelow, {100, 900, 400, 300}, {100, 900, 400, 300}},

        // Monitors of different sizes whose top edges differ.
        {"mixed: wholly on the smaller one", kMixed, {2000, 300, 600, 400}, {2000, 300, 600, 400}},
        {"mixed: past the smaller one's bottom", kMixed, {2000, 1000, 600, 400}, {2000, 824, 600, 400}},
        {"mixed: beside the smaller one, below its bottom", kMixed, {2000, 1300, 600, 400},
         {2000, 824, 600, 400}},
        {"mixed: in the corner above the smaller one", kMixed, {2000, 0, 600, 150}, {2000, 200, 600, 150}},
        {"mixed: taller than the smaller one only", kMixed, {2000, 300, 600, 1100}, {2000, 200, 600, 1024}},
        {"mixed: wider than the smaller one only", kMixed, {2000, 300, 1500, 400}, {1920, 300, 1280, 400}},
        {"mixed: on the primary below the smaller one's top", kMixed, {1000, 50, 600, 1000},
         {1000, 50, 600, 1000}},

        // A rectangle larger than its monitor.
        {"larger than both, equal parts on each", kRight, {-100, -100, 4000, 3000}, {0, 0, 1920, 1080}},
        {"larger than the second", kRight, {2000, 10, 3000, 2000}, {1920, 0, 1920, 1080}},

        // The monitor it was remembered on is gone.
        {"gone: was right of the primary", kPrimaryOnly, {2200, 100, 600, 400}, {1320, 100, 600, 400}},
        {"gone: was left of the primary", kPrimaryOnly, {-1500, 200, 600, 400}, {0, 200, 600, 400}},
        {"gone: was above the primary", kPrimaryOnly, {100, -900, 400, 300}, {100, 0, 400, 300}},
        {"gone: was below the primary", kPrimaryOnly, {100, 1500, 400, 300}, {100, 780, 400, 300}},
        {"gone: was at the lower right, nearest is the one below", kBelow, {2500, 1500, 600, 400},
         {1320, 1500, 600, 400}},
        {"gone: far out, nearest is the primary", kLeft, {kMax, kMax, kMax, kMax}, {0, 0, 1920, 1080}},
        {"gone: far out left, nearest is the left one", kLeft, {kMin, 100, 400, 300}, {-1920, 100, 400, 300}},

        // An empty rectangle still finds its monitor and stays empty.
        {"empty on the second", kRight, {2500, 500, 0, 0}, {2500, 500, 0, 0}},
        {"empty off every monitor", kRight, {5000, 500, 0, 0}, {3840, 500, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Fit(c.box, c.monitors), c.expected);
    }
}

TEST(MonitorFit, TheNearestMonitorIsChosenAsTheSystemChoosesIt) {
    // Far out, the squared distances pass 2^64: a sum taken in 64 bits wraps
    // and makes the monitor far to the upper left look nearest.
    const std::vector<RECT> kFarUpperLeft = {kPrimary, {-889518773, -889517933, -889516853, -889516853}};
    // Two monitors that show the same picture.
    const std::vector<RECT> kMirrored = {kPrimary, kPrimary};
    // A small intersection beats a neighbour that is near but not touched.
    const std::vector<RECT> kGap = {{0, 0, 100, 100}, {110, 0, 1000, 100}};
    struct Case {
        const char* name;
        const std::vector<RECT>& monitors;
        Placement box;
        int expected;
    } cases[] = {
        {"largest intersection", kRight, {1800, 100, 600, 400}, 1},
        {"equal intersections: the first", kRight, {1620, 100, 600, 400}, 0},
        {"mirrored monitors: the first", kMirrored, {100, 100, 400, 300}, 0},
        {"any intersection beats distance", kGap, {95, 0, 10, 10}, 0},
        {"no intersection: the smallest distance", kGap, {102, 0, 5, 10}, 0},
        {"no intersection: the smallest distance, other side", kGap, {106, 0, 2, 10}, 1},
        {"empty on the shared edge: the monitor right of it", kRight, {1920, 500, 0, 0}, 1},
        {"empty on the shared edge: the monitor below it", kBelow, {100, 1080, 0, 0}, 1},
        {"negative size on the shared edge", kRight, {1920, 500, -50, -50}, 1},
        {"distances past 2^64", kFarUpperLeft, {kMax, kMax, 100, 100}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NearestMonitor(c.box, c.monitors.data(), (int)c.monitors.size()), c.expected);
    }
    const Placement box = {10, 10, 20, 20};
    EXPECT_EQ(NearestMonitor(box, nullptr, 0), -1);
    Placement unchanged = box;
    FitToMonitors(unchanged, nullptr, 0);
    EXPECT_EQ(unchanged, box);
}

// A minimised window's restored place comes in workspace coordinates: from
// the top left corner of its monitor's work area. Turned into screen
// coordinates, a taskbar at the top or left edge of that monitor counts; one
// at the bottom or right, or on another monitor, does not. (Wine answers
// screen coordinates there even with a work area that starts below or right
// of the monitor's corner, so only this table shows the conversion.)
TEST(MonitorFit, RestoredPlacesTurnFromWorkspaceIntoScreenCoordinates) {
    const RECT kSecond = {1920, 0, 3840, 1080};
    struct Layout {
        std::vector<RECT> monitors, work;
    };
    const Layout bottomBar = {{kPrimary}, {{0, 0, 1920, 1040}}};
    const Layout topBar = {{kPrimary}, {{0, 40, 1920, 1080}}};
    const Layout leftBar = {{kPrimary}, {{60, 0, 1920, 1080}}};
    const Layout rightBar = {{kPrimary}, {{0, 0, 1860, 1080}}};
    // Two monitors side by side, the taskbar at the primary's left edge.
    const Layout twoLeftBar = {{kPrimary, kSecond}, {{60, 0, 1920, 1080}, kSecond}};
    // Two monitors, a taskbar at the top of each (the primary's taller).
    const Layout twoTopBars = {{kPrimary, kSecond}, {{0, 40, 1920, 1080}, {1920, 30, 3840, 1080}}};
    // The second monitor left of the primary one and higher up.
    const Layout leftOfPrimary = {{kPrimary, {-1280, -200, 0, 824}}, {{0, 40, 1920, 1080}, {-1240, -200, 0, 824}}};
    struct Case {
        const char* name;
        const Layout& layout;
        RECT place, expected;
    } cases[] = {
        {"taskbar at the bottom", bottomBar, {100, 100, 700, 600}, {100, 100, 700, 600}},
        {"taskbar at the right", rightBar, {100, 100, 700, 600}, {100, 100, 700, 600}},
        {"taskbar at the top", topBar, {100, 100, 700, 600}, {100, 140, 700, 640}},
        {"taskbar at the left", leftBar, {100, 100, 700, 600}, {160, 100, 760, 600}},
        {"on the primary, its taskbar at the left", twoLeftBar, {100, 100, 700, 600}, {160, 100, 760, 600}},
        {"on the second, the taskbar on the primary", twoLeftBar, {2000, 100, 2600, 600}, {2000, 100, 2600, 600}},
        {"on the primary, taskbars on both", twoTopBars, {100, 100, 700, 600}, {100, 140, 700, 640}},
        {"on the second, taskbars on both", twoTopBars, {2000, 100, 2600, 600}, {2000, 130, 2600, 630}},
        {"mostly on the second, taskbars on both", twoTopBars, {1800, 100, 2400, 600}, {1800, 130, 2400, 630}},
        {"on a monitor left of and above the primary", leftOfPrimary, {-1000, -100, -400, 300}, {-960, -100, -360, 300}},
        {"off every monitor: the nearest one's", twoTopBars, {5000, 100, 5600, 600}, {5000, 130, 5600, 630}},
        {"at the limits: held within 32 bits", topBar, {0, kMax - 10, 100, kMax}, {0, kMax, 100, kMax}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT got = WorkspaceToScreen(c.place, c.layout.monitors.data(), c.layout.work.data(),
                                           (int)c.layout.monitors.size());
        EXPECT_TRUE(EqualRect(&got, &c.expected)) << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    }
    const RECT place = {10, 20, 30, 40};
    const RECT unchanged = WorkspaceToScreen(place, nullptr, nullptr, 0);
    EXPECT_TRUE(EqualRect(&unchanged, &place));
}

// The primary-screen clamp as it stood before several monitors were known,
// kept here as the reference that one monitor must still match.
Placement PrimaryScreenClamp(Placement p, LONGLONG screenWidth, LONGLONG screenHeight) {
    if (p.left < 0) p.left = 0;
    if ((LONGLONG)p.left + p.width > screenWidth) {
        p.left = (LONG)(screenWidth - p.width);
        if (screenWidth - p.width < 0) {
            p.left = 0;
            p.width = (LONG)screenWidth;
        }
    }
    if ((LONGLONG)p.top + p.height > screenHeight) {
        p.top = (LONG)(screenHeight - p.height);
        if (screenHeight - p.height < 0) {
            p.top = 0;
            p.height = (LONG)screenHeight;
        }
    }
    if ((LONGLONG)p.top + p.height <= 0) p.top = 0;
    return p;
}

TEST(MonitorFit, OneMonitorGivesTheFormerResultForEveryMixOfEdgeValues) {
    const LONG values[] = {kMin, -5000, -1281, -1280, -1, 0, 1, 1023, 1024, 1025, 1279, 1280, 1281, 5000, kMax};
    int differences = 0;
    for (LONG left : values)
        for (LONG top : values)
            for (LONG width : values)
                for (LONG height : values) {
                    if (width < 0 || height < 0) continue;  // a restore never hands over a negative size
                    const Placement box = {left, top, width, height};
                    const Placement expected = PrimaryScreenClamp(box, 1280, 1024);
                    const Placement got = Fit(box, kSingle);
                    if (!(got == expected) && ++differences <= 5) ADD_FAILURE() << box << " gave " << got << ", not " << expected;
                }
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM context) {
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(monitor, &info)) reinterpret_cast<std::vector<RECT>*>(context)->push_back(info.rcMonitor);
    return TRUE;
}

std::vector<RECT> SystemMonitors() {
    std::vector<RECT> monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

RECT MonitorOf(const RECT& rect) {
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    EXPECT_TRUE(GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info));
    return info.rcMonitor;
}

// The monitors of this machine. Under Wine on a virtual X display there is
// one, the primary screen; on Windows with several, every one is tried.
TEST(MonitorFit, TheMonitorsOfThisMachine) {
    const std::vector<RECT> monitors = SystemMonitors();
    ASSERT_FALSE(monitors.empty());
    for (const RECT& m : monitors) {
        SCOPED_TRACE(testing::Message() << "monitor " << m.left << "," << m.top << " " << m.right - m.left << "x"
                                        << m.bottom - m.top);
        const LONG width = m.right - m.left, height = m.bottom - m.top;
        struct Case {
            const char* name;
            Placement box;
        } cases[] = {
            {"wholly on it", {m.left + width / 4, m.top + height / 4, width / 2, height / 2}},
            // Mostly on it, so that a neighbour never ties with it.
            {"over its right edge", {m.right - width / 3, m.top + 10, width / 2, height / 2}},
            {"over its bottom edge", {m.left + 10, m.bottom - height / 3, width / 2, height / 2}},
            {"larger than it", {m.left - 10, m.top - 10, width + 20, height + 20}},
            {"empty inside it", {m.left + 10, m.top + 10, 0, 0}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const Placement& b = c.box;
            // Where the system puts this rectangle, the clamp keeps it.
            RECT rect = {b.left, b.top, b.left + (b.width ? b.width : 1), b.top + (b.height ? b.height : 1)};
            RECT target = MonitorOf(rect);
            Placement expected = b;
            FitToMonitors(expected, &target, 1);
            Placement got = b;
            KeepOnNearestMonitor(got);
            EXPECT_EQ(got, expected);
            if (b.left >= m.left && b.top >= m.top && b.left + b.width <= m.right && b.top + b.height <= m.bottom) {
                EXPECT_EQ(got, b) << "a dialog wholly on a monitor moved";
            }
        }
    }
    // With one monitor, it is the primary screen of the system metrics.
    if (monitors.size() == 1) {
        const RECT primary = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        EXPECT_TRUE(EqualRect(&monitors[0], &primary));
    }
}

}  // namespace
