// The monitors of the running session as the system lists them, read by the
// test itself: the expectations on two monitors come from these readings,
// never from sizes written into the tests.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

struct MonitorReading {
    RECT rect;  // the whole monitor, taskbar included
    bool primary;
};

namespace monitors_detail {

inline BOOL CALLBACK Collect(HMONITOR monitor, HDC, LPRECT, LPARAM context) {
    std::vector<MonitorReading>& list = *reinterpret_cast<std::vector<MonitorReading>*>(context);
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(monitor, &info)) list.push_back({info.rcMonitor, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
    return TRUE;
}

}  // namespace monitors_detail

// Every attached monitor, the primary one first.
inline std::vector<MonitorReading> ReadMonitors() {
    std::vector<MonitorReading> list;
    EnumDisplayMonitors(nullptr, nullptr, monitors_detail::Collect, reinterpret_cast<LPARAM>(&list));
    for (size_t i = 1; i < list.size(); ++i) {
        if (list[i].primary) std::swap(list[0], list[i]);
    }
    return list;
}

// The smallest rectangle holding every monitor.
inline RECT UnionOf(const std::vector<MonitorReading>& monitors) {
    RECT all = {0, 0, 0, 0};
    for (size_t i = 0; i < monitors.size(); ++i) {
        if (i == 0) {
            all = monitors[i].rect;
        } else {
            UnionRect(&all, &all, &monitors[i].rect);
        }
    }
    return all;
}

inline bool Holds(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

inline bool Touches(const RECT& a, const RECT& b) {
    RECT common;
    return IntersectRect(&common, &a, &b) != FALSE;
}

// How many monitors some part of `r` lies on.
inline int MonitorsUnder(const RECT& r, const std::vector<MonitorReading>& monitors) {
    int count = 0;
    for (const MonitorReading& m : monitors) count += Touches(r, m.rect) ? 1 : 0;
    return count;
}

inline std::string SizeText(const RECT& r) {
    return std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

// The session's two monitors as the tests use them: the primary one and a
// second to its right whose bottom edge lies above the primary's, which
// leaves a part of the virtual screen below the second monitor that no
// monitor shows. The two-monitor session sets them up so; anything else
// fails the test with the monitors it found.
struct TwoMonitors {
    RECT primary = {0, 0, 0, 0};
    RECT second = {0, 0, 0, 0};
};

inline ::testing::AssertionResult ReadTwoMonitors(TwoMonitors* out) {
    std::vector<MonitorReading> list = ReadMonitors();
    std::string found;
    for (const MonitorReading& m : list) {
        found += " " + std::to_string(m.rect.left) + "," + std::to_string(m.rect.top) + "-" +
                 std::to_string(m.rect.right) + "," + std::to_string(m.rect.bottom) + (m.primary ? " (primary)" : "");
    }
    if (list.size() != 2 || !list[0].primary)
        return ::testing::AssertionFailure() << "expected two monitors, the session shows " << list.size() << ":"
                                             << found << " (run these tests with `make test`, which starts the "
                                             << "two-monitor session)";
    out->primary = list[0].rect;
    out->second = list[1].rect;
    if (out->second.left != out->primary.right || out->second.top != out->primary.top ||
        out->second.bottom >= out->primary.bottom)
        return ::testing::AssertionFailure() << "expected a lower second monitor right of the primary one, found:"
                                             << found;
    return ::testing::AssertionSuccess();
}
