#include "layout.h"

#include "monitor_fit.h"
#include "show_run.h"

#include "placement.h"

namespace {

LONG Clamp(LONGLONG value) {
    if (value > 0x7FFFFFFFLL) return 0x7FFFFFFF;
    if (value < -0x7FFFFFFFLL - 1) return -0x7FFFFFFF - 1;
    return static_cast<LONG>(value);
}

LONG Shifted(LONG base, LONG delta) { return Clamp(static_cast<LONGLONG>(base) + delta); }

// A window's placement in its parent's client coordinates (with
// `insideParent`), else in screen coordinates.
bool CurrentPlacement(HWND window, bool insideParent, Placement* out) {
    RECT rect;
    if (!GetWindowRect(window, &rect)) return false;
    POINT corner = {rect.left, rect.top};
    HWND parent = insideParent ? GetParent(window) : nullptr;
    if (parent) ScreenToClient(parent, &corner);
    out->left = corner.x;
    out->top = corner.y;
    out->width = rect.right - rect.left;
    out->height = rect.bottom - rect.top;
    return true;
}

// The placement moved by the step's offsets: left and top shifted, width and
// height grown, each sum kept within 32 bits.
Placement Moved(const Placement& p, const LayoutStep& step) {
    Placement moved = {Shifted(p.left, step.dx), Shifted(p.top, step.dy), Shifted(p.width, step.dw),
                       Shifted(p.height, step.dh)};
    return moved;
}

RECT ToRect(const Placement& p) {
    RECT r = {p.left, p.top, Shifted(p.left, p.width), Shifted(p.top, p.height)};
    return r;
}

void AddStep(LayoutPlan* plan, HWND window, bool insideParent, LONG scale, LONG x, LONG y, LONG w, LONG h,
             const wchar_t* text) {
    if (plan->stepCount >= MAX_LAYOUT_STEPS) return;
    LayoutStep& step = plan->steps[plan->stepCount++];
    ZeroMemory(&step, sizeof(step));
    step.window = window;
    step.insideParent = insideParent;
    step.moves = x || y || w || h;
    step.dx = ScaleOffset(scale, x);
    step.dy = ScaleOffset(scale, y);
    step.dw = ScaleOffset(scale, w);
    step.dh = ScaleOffset(scale, h);
    Placement now = {0, 0, 0, 0};
    CurrentPlacement(window, insideParent, &now);
    step.before = ToRect(now);
    step.after = ToRect(step.moves ? Moved(now, step) : now);
    step.text = text && text[0] ? text : nullptr;
}

}  // namespace

LONG ScaleOffset(LONG scale, LONG offset) {
    // Division truncates toward zero, so offsets of either sign scale alike.
    return Clamp(static_cast<LONGLONG>(scale) * offset / REFERENCE_CLIENT_WIDTH);
}

// The ladder of steps 1.1, 1.2 ... 3.0 is summed in single precision, and the
// last bits of every step decide where the thresholds fall (799, not 798). The
// x87 unit would keep the sum in extended precision, so this function does its
// arithmetic in SSE registers, where every step rounds as written.
__attribute__((target("sse2,fpmath=sse"), noinline)) LONG ScaledReferenceFor(LONG clientWidth) {
    float ratio = static_cast<float>(clientWidth) / static_cast<float>(REFERENCE_CLIENT_WIDTH);
    float step = 1.0f;
    LONG reached = 0;
    for (int i = 0; i < 20; ++i) {
        step = static_cast<float>(static_cast<double>(step) + 0.1);
        if (ratio >= step) ++reached;
    }
    // Wraps instead of overflowing for widths no screen has.
    return static_cast<LONG>(static_cast<ULONG>(clientWidth) + static_cast<ULONG>(4 * reached));
}

LONG ScaleFor(LONG clientWidth, const DialogDef& def) {
    return ScaledReferenceFor((def.flags & FLAG_NOSCALE) ? LONG(REFERENCE_CLIENT_WIDTH) : clientWidth);
}

void PlanLayout(HWND window, const DialogDef& def, const BoundControls& bound, LONG scale, bool insideParent,
                LayoutPlan* plan) {
    plan->stepCount = 0;
    for (LONG g = 0; g < GroupCountOf(def); ++g) {
        const ControlGroup& group = def.groups[g];
        for (LONG e = 0; e < EditCountOf(group); ++e) {
            HWND control = bound.windows[g][e];
            if (!control) continue;
            const ControlEdit& edit = group.edits[e];
            AddStep(plan, control, true, scale, edit.x, edit.y, edit.width, edit.height, edit.text);
        }
    }
    AddStep(plan, window, insideParent, scale, def.x, def.y, def.width, def.height, def.title);
}

bool StepTarget(const LayoutStep& step, Placement* to) {
    Placement now;
    if (!CurrentPlacement(step.window, step.insideParent, &now)) return false;
    *to = Moved(now, step);
    return true;
}

void ApplyLayoutPlan(const LayoutPlan& plan, WindowTextWriter write) {
    LONG count = plan.stepCount < MAX_LAYOUT_STEPS ? plan.stepCount : LONG(MAX_LAYOUT_STEPS);
    GateList list;
    for (LONG i = 0; i < count; ++i) {
        StartGateList(&list);
        AddLayoutStepCalls(plan.steps[i], i, &list);
        MakeGateCalls(list, write);
    }
}

DWORD CentringFlagsOf(DWORD flags) { return flags & (FLAG_CENTER_H | FLAG_CENTER_V | FLAG_CENTER_ON_PARENT); }

bool WantsCentring(DWORD flags) { return CentringFlagsOf(flags) != 0; }

bool CentredRect(const RECT& own, const RECT& over, DWORD flags, RECT* out) {
    if (!WantsCentring(flags)) return false;
    LONG width = own.right - own.left;
    LONG height = own.bottom - own.top;
    LONG x = own.left;
    LONG y = own.top;
    if (flags & FLAG_CENTER_H) x = over.left + (over.right - over.left) / 2 - width / 2;
    if (flags & FLAG_CENTER_V) y = over.top + (over.bottom - over.top) / 2 - height / 2;
    RECT centred = {x, y, x + width, y + height};
    *out = centred;
    return true;
}

HWND CentringReference(HWND dialog, const DialogDef& def, HWND mainWindow) {
    return (def.flags & FLAG_CENTER_ON_PARENT) ? GetParent(dialog) : mainWindow;
}

bool CentredOnMonitor(HWND reference, const RECT& own, DWORD flags, RECT* out) {
    RECT over, monitor;
    // Without a reference window there is nothing to centre on.
    if (!CentringPlace(reference, &over, &monitor)) return false;
    RECT centred;
    if (!CentredRect(own, over, flags, &centred)) return false;
    // Over a window that stands across two monitors, or near the edge
    // between them, the centred dialog would lie across both.
    Placement box = {centred.left, centred.top, centred.right - centred.left, centred.bottom - centred.top};
    KeepWhollyOnMonitor(monitor, box);
    RECT kept = {box.left, box.top, box.left + box.width, box.top + box.height};
    *out = kept;
    return true;
}

void CenterDialog(HWND dialog, const DialogDef& def, HWND mainWindow) {
    if (!WantsCentring(def.flags)) return;
    GateList list;
    StartGateList(&list);
    AddCentringCall(dialog, def.flags, CentringReference(dialog, def, mainWindow), &list);
    MakeGateCalls(list);
}
