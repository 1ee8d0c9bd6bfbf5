#include "monitor_fit.h"

namespace {

// An unsigned 128-bit number as two halves: high * 2^64 + low. Distances
// between edges reach 2^33 when stored values lie far out, and their squares
// do not fit in 64 bits.
struct Wide {
    ULONGLONG high, low;
};

Wide Add(const Wide& a, const Wide& b) {
    Wide sum = {a.high + b.high, a.low + b.low};
    if (sum.low < a.low) ++sum.high;
    return sum;
}

// v * v for v below 2^40: v = h * 2^32 + l, v * v = h * h * 2^64 + 2hl * 2^32 + l * l.
Wide Square(ULONGLONG v) {
    const ULONGLONG h = v >> 32, l = v & 0xFFFFFFFFull, cross = 2 * h * l;
    Wide square = {h * h + (cross >> 32), (cross & 0xFFFFFFFFull) << 32};
    Wide low = {0, l * l};
    return Add(square, low);
}

bool Less(const Wide& a, const Wide& b) { return a.high < b.high || (a.high == b.high && a.low < b.low); }

LONGLONG Max(LONGLONG a, LONGLONG b) { return a > b ? a : b; }
LONGLONG Min(LONGLONG a, LONGLONG b) { return a < b ? a : b; }

// The gap between [low, high) and [otherLow, otherHigh) along one axis: 0
// when they overlap or touch.
ULONGLONG Gap(LONGLONG low, LONGLONG high, LONGLONG otherLow, LONGLONG otherHigh) {
    return (ULONGLONG)Max(0, Max(otherLow - high, low - otherHigh));
}

// The four rules, relative to the edges of one monitor. Every sum is taken
// in 64 bits; every result lies between values that fit in 32 bits.
void FitToMonitor(Placement& box, const RECT& monitor) {
    const LONGLONG monitorLeft = monitor.left, monitorTop = monitor.top;
    const LONGLONG monitorWidth = (LONGLONG)monitor.right - monitor.left;
    const LONGLONG monitorHeight = (LONGLONG)monitor.bottom - monitor.top;
    LONGLONG left = box.left, top = box.top, width = box.width, height = box.height;
    if (left < monitorLeft) left = monitorLeft;
    if (left + width > monitorLeft + monitorWidth) {
        left = monitorLeft + monitorWidth - width;
        if (monitorWidth - width < 0) {
            left = monitorLeft;
            width = monitorWidth;
        }
    }
    if (top + height > monitorTop + monitorHeight) {
        top = monitorTop + monitorHeight - height;
        if (monitorHeight - height < 0) {
            top = monitorTop;
            height = monitorHeight;
        }
    }
    // A top above the monitor is kept (the title bar may stand above it),
    // but not one so far up that nothing of the dialog is left on it: the
    // user could never get it back.
    if (top + height <= monitorTop) top = monitorTop;
    box.left = (LONG)left;
    box.top = (LONG)top;
    box.width = (LONG)width;
    box.height = (LONG)height;
}

// A handful of edges, sorted by insertion.
void SortEdges(LONGLONG* edges, int count) {
    for (int i = 1; i < count; ++i) {
        for (int j = i; j > 0 && edges[j] < edges[j - 1]; --j) {
            LONGLONG t = edges[j];
            edges[j] = edges[j - 1];
            edges[j - 1] = t;
        }
    }
}

struct MonitorList {
    RECT rects[MAX_FIT_MONITORS];
    RECT work[MAX_FIT_MONITORS];  // each monitor's work area
    int count;
    bool overflow;  // more monitors than rects
};

// Enumeration callback: adds one monitor's full rectangle and work area, the
// primary one in front of the others.
BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM context) {
    MonitorList& list = *reinterpret_cast<MonitorList*>(context);
    MONITORINFO info;
    ZeroMemory(&info, sizeof(info));
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info)) return TRUE;
    if (list.count >= MAX_FIT_MONITORS) {
        list.overflow = true;
        return FALSE;
    }
    int at = list.count;
    if (info.dwFlags & MONITORINFOF_PRIMARY) {
        for (; at > 0; --at) {
            list.rects[at] = list.rects[at - 1];
            list.work[at] = list.work[at - 1];
        }
    }
    list.rects[at] = info.rcMonitor;
    list.work[at] = info.rcWork;
    ++list.count;
    return TRUE;
}

// The monitors attached now, primary first; with more than can be held, or
// none listed, the one the system names nearest to `around` stands alone, and
// where the system names none, the primary screen's size from the system
// metrics (its work area the same).
void CollectMonitors(const RECT& around, MonitorList& list) {
    ZeroMemory(&list, sizeof(list));
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&list));
    if (!list.overflow && list.count > 0) return;
    MONITORINFO info;
    ZeroMemory(&info, sizeof(info));
    info.cbSize = sizeof(info);
    HMONITOR nearest = MonitorFromRect(&around, MONITOR_DEFAULTTONEAREST);
    if (nearest && GetMonitorInfoW(nearest, &info)) {
        list.rects[0] = info.rcMonitor;
        list.work[0] = info.rcWork;
    } else {
        RECT primary = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        list.rects[0] = primary;
        list.work[0] = primary;
    }
    list.count = 1;
}

LONG Clamped(LONGLONG value) { return (LONG)Max(Min(value, MAXLONG), -MAXLONG - 1); }

// A rectangle's place, its width and height held within 32 bits.
Placement PlacementOf(const RECT& rect) {
    Placement box = {rect.left, rect.top, Clamped((LONGLONG)rect.right - rect.left),
                     Clamped((LONGLONG)rect.bottom - rect.top)};
    return box;
}

// `rect` moved by the offset between a monitor's top left corner and its
// work area's, each edge held within 32 bits.
RECT ShiftedByWorkArea(const RECT& rect, const RECT& monitor, const RECT& work) {
    const LONGLONG dx = (LONGLONG)work.left - monitor.left, dy = (LONGLONG)work.top - monitor.top;
    RECT shifted = {Clamped(rect.left + dx), Clamped(rect.top + dy), Clamped(rect.right + dx), Clamped(rect.bottom + dy)};
    return shifted;
}

}  // namespace

int NearestMonitor(const Placement& box, const RECT* monitors, int count) {
    // An empty box is taken as one pixel, so that it belongs to the monitor
    // that holds its corner, as a point would.
    const LONGLONG left = box.left, top = box.top;
    const LONGLONG right = left + Max(box.width, 1), bottom = top + Max(box.height, 1);
    int byArea = -1, byDistance = -1;
    ULONGLONG largestArea = 0;
    Wide smallestDistance = {0, 0};
    for (int i = 0; monitors && i < count; ++i) {
        const RECT& m = monitors[i];
        const LONGLONG overlapWidth = Min(right, m.right) - Max(left, m.left);
        const LONGLONG overlapHeight = Min(bottom, m.bottom) - Max(top, m.top);
        if (overlapWidth > 0 && overlapHeight > 0) {
            // Each factor is below 2^32: the product fits.
            const ULONGLONG area = (ULONGLONG)overlapWidth * (ULONGLONG)overlapHeight;
            if (area > largestArea) {
                largestArea = area;
                byArea = i;
            }
            continue;
        }
        const Wide distance = Add(Square(Gap(left, right, m.left, m.right)), Square(Gap(top, bottom, m.top, m.bottom)));
        if (byDistance < 0 || Less(distance, smallestDistance)) {
            smallestDistance = distance;
            byDistance = i;
        }
    }
    return byArea >= 0 ? byArea : byDistance;
}

bool WhollyShown(const Placement& box, const RECT* monitors, int count) {
    if (box.width < 1 || box.height < 1 || !monitors || count < 1) return false;
    if (count > MAX_FIT_MONITORS) count = MAX_FIT_MONITORS;
    const LONGLONG left = box.left, top = box.top;
    const LONGLONG right = left + box.width, bottom = top + box.height;
    // The monitors' edges that fall inside the box cut it into cells; each
    // cell lies wholly inside a monitor or wholly outside it.
    LONGLONG xs[2 + 2 * MAX_FIT_MONITORS], ys[2 + 2 * MAX_FIT_MONITORS];
    int xCount = 0, yCount = 0;
    xs[xCount++] = left;
    xs[xCount++] = right;
    ys[yCount++] = top;
    ys[yCount++] = bottom;
    for (int i = 0; i < count; ++i) {
        const RECT& m = monitors[i];
        if (m.left > left && m.left < right) xs[xCount++] = m.left;
        if (m.right > left && m.right < right) xs[xCount++] = m.right;
        if (m.top > top && m.top < bottom) ys[yCount++] = m.top;
        if (m.bottom > top && m.bottom < bottom) ys[yCount++] = m.bottom;
    }
    SortEdges(xs, xCount);
    SortEdges(ys, yCount);
    for (int x = 0; x + 1 < xCount; ++x) {
        if (xs[x] == xs[x + 1]) continue;
        for (int y = 0; y + 1 < yCount; ++y) {
            if (ys[y] == ys[y + 1]) continue;
            bool shown = false;
            for (int i = 0; i < count && !shown; ++i) {
                const RECT& m = monitors[i];
                shown = m.left <= xs[x] && m.right >= xs[x + 1] && m.top <= ys[y] && m.bottom >= ys[y + 1];
            }
            if (!shown) return false;
        }
    }
    return true;
}

void FitToMonitors(Placement& box, const RECT* monitors, int count) {
    // A dialog that every part of is shown, on one monitor or across several
    // side by side, is where the user put it.
    if (WhollyShown(box, monitors, count)) return;
    const int nearest = NearestMonitor(box, monitors, count);
    if (nearest >= 0) FitToMonitor(box, monitors[nearest]);
}

RECT WorkspaceToScreen(const RECT& place, const RECT* monitors, const RECT* workAreas, int count) {
    if (!monitors || !workAreas || count < 1) return place;
    if (count > MAX_FIT_MONITORS) count = MAX_FIT_MONITORS;
    // The system takes the offset of the monitor that the window belongs to.
    // A work area differs from its monitor by a taskbar at most, so the place
    // as given names that monitor; only within a taskbar's width of the edge
    // between two monitors could the other one be meant.
    const int monitor = NearestMonitor(PlacementOf(place), monitors, count);
    return ShiftedByWorkArea(place, monitors[monitor], workAreas[monitor]);
}

bool CentringPlace(HWND reference, RECT* over, RECT* monitor) {
    RECT place;
    if (!reference || !GetWindowRect(reference, &place)) return false;
    WINDOWPLACEMENT placement;
    ZeroMemory(&placement, sizeof(placement));
    placement.length = sizeof(placement);
    const bool child = (GetWindowLongW(reference, GWL_STYLE) & WS_CHILD) != 0;
    // A window minimised from maximised comes back maximised, not at its
    // restored place: filling the work area of the monitor of that place
    // (a child window, its parent's client area).
    bool maximised = false;
    if (IsIconic(reference) && GetWindowPlacement(reference, &placement)) {
        place = placement.rcNormalPosition;
        maximised = (placement.flags & WPF_RESTORETOMAXIMIZED) != 0;
        if (child) {
            // A child window's place is taken in its parent's client area,
            // which a maximised one fills.
            HWND parent = GetParent(reference);
            RECT parentArea;
            if (maximised && GetClientRect(parent, &parentArea)) place = parentArea;
            maximised = false;
            MapWindowPoints(parent, HWND_DESKTOP, reinterpret_cast<POINT*>(&place), 2);
        } else if (!(GetWindowLongW(reference, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) {
            MonitorList list;
            CollectMonitors(place, list);
            place = WorkspaceToScreen(place, list.rects, list.work, list.count);
        }
    }
    MONITORINFO info;
    ZeroMemory(&info, sizeof(info));
    info.cbSize = sizeof(info);
    HMONITOR nearest = MonitorFromRect(&place, MONITOR_DEFAULTTONEAREST);
    if (nearest && GetMonitorInfoW(nearest, &info)) {
        *monitor = info.rcMonitor;
        if (maximised) place = info.rcWork;
    } else {
        RECT primary = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        *monitor = primary;
        if (maximised && !SystemParametersInfoW(SPI_GETWORKAREA, 0, &place, 0)) place = primary;
    }
    *over = place;
    return true;
}

void KeepWhollyOnMonitor(const RECT& monitor, Placement& box) {
    FitToMonitor(box, monitor);
    // Centred, not remembered: the top stays on the monitor too.
    if (box.top < monitor.top) box.top = monitor.top;
}

void KeepOnNearestMonitor(Placement& box) {
    // The box's edges, held within 32 bits for the system's rectangle.
    const LONGLONG right = (LONGLONG)box.left + Max(box.width, 1), bottom = (LONGLONG)box.top + Max(box.height, 1);
    RECT probe = {box.left, box.top, (LONG)Min(right, MAXLONG), (LONG)Min(bottom, MAXLONG)};
    MonitorList list;
    CollectMonitors(probe, list);
    FitToMonitors(box, list.rects, list.count);
}
