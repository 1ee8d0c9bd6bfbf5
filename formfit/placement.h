// A window's place: its left and top edge, its width and height. Kept as four
// values, not as edges, so that values of any size read from a file never
// overflow a sum.
#pragma once

#include <windows.h>

struct Placement {
    LONG left, top, width, height;
};

inline bool operator!=(const Placement& a, const Placement& b) {
    return a.left != b.left || a.top != b.top || a.width != b.width || a.height != b.height;
}
