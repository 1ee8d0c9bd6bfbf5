// Control layout on show. The immediate work runs inside the watcher's hook on
// the file manager's user-interface thread; a definition with a wait, and the
// follow-up on the copy/move dialog, run on short-lived threads of their own.
#include "layout.h"

#include "matching.h"
#include "position_memory.h"

namespace {

const wchar_t kConfigurationSection[] = L"Configuration";
const wchar_t kShowCopyOptionsKey[] = L"ShowCopyOptions";
const char kOptionGroupClass[] = "TMyGroupBox";
const char kComboBoxClass[] = "TMyComboBox";
const LONG kUnfoldedComboBoxes = 3;  // the unfolded copy options bring the third combo box

// What a pass needs, copied at show time. The records live in static storage
// and are claimed and given back without locks; a pass that finds every
// record taken is not started.
struct PassRecord {
    volatile LONG inUse;
    HMODULE module;  // the reference the pass holds on this library
    HWND window;
    int index;
    LONG waitMs;
    LONG scale;
    BoundControls bound;
};

PassRecord g_passes[MAX_PASSES];

PassRecord* ClaimPass() {
    for (int i = 0; i < MAX_PASSES; ++i) {
        if (InterlockedCompareExchange(&g_passes[i].inUse, 1, 0) == 0) return &g_passes[i];
    }
    return nullptr;
}

void ReleasePass(PassRecord* pass) { InterlockedExchange(&pass->inUse, 0); }

// Starts `routine` on a thread of its own with `pass` as its parameter. The
// reference on this library is taken here, before the thread exists, so the
// library cannot go away between the start and the thread's first step; the
// thread gives it back as its very last act.
void StartPass(PassRecord* pass, LPTHREAD_START_ROUTINE routine) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(&g_passes), &module)) {
        ReleasePass(pass);
        return;
    }
    pass->module = module;
    HANDLE thread = CreateThread(nullptr, 0, routine, pass, 0, nullptr);
    if (!thread) {
        FreeLibrary(module);
        ReleasePass(pass);
        return;
    }
    CloseHandle(thread);
}

// Ends a pass: frees its record, then gives back its reference on the library
// and ends the thread in one step, so no code of the library runs after the
// library may have been unloaded.
void EndPass(PassRecord* pass) {
    HMODULE module = pass->module;
    ReleasePass(pass);
    FreeLibraryAndExitThread(module, 0);
}

struct Discovery {
    const DialogDef* def;
    BoundControls* bound;
};

BOOL CALLBACK DiscoverVisit(HWND child, LPARAM parameter) {
    Discovery* discovery = reinterpret_cast<Discovery*>(parameter);
    const DialogDef& def = *discovery->def;
    char className[CLASS_NAME_BYTES];
    className[0] = 0;
    if (!GetClassNameA(child, className, CLASS_NAME_BYTES)) return TRUE;
    LONG groupCount = def.groupCount < MAX_GROUPS ? def.groupCount : LONG(MAX_GROUPS);
    for (LONG g = 0; g < groupCount; ++g) {
        const ControlGroup& group = def.groups[g];
        if (lstrcmpiA(className, group.className) != 0) continue;
        LONG found = ++discovery->bound->foundCount[g];
        LONG editCount = group.editCount < MAX_EDITS ? group.editCount : LONG(MAX_EDITS);
        for (LONG e = 0; e < editCount; ++e) {
            if (group.edits[e].index == found) discovery->bound->windows[g][e] = child;
        }
    }
    return TRUE;  // every descendant is visited
}

LONG Clamp(LONGLONG value) {
    if (value > 0x7FFFFFFFLL) return 0x7FFFFFFF;
    if (value < -0x7FFFFFFFLL - 1) return -0x7FFFFFFF - 1;
    return static_cast<LONG>(value);
}

LONG Shifted(LONG base, LONG scale, LONG offset) {
    return Clamp(static_cast<LONGLONG>(base) + ScaleOffset(scale, offset));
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
__attribute__((target("sse2,fpmath=sse"), noinline)) LONG ScaledReferenceFor(LONG reference) {
    float ratio = static_cast<float>(reference) / 532.0f;
    float step = 1.0f;
    LONG reached = 0;
    for (int i = 0; i < 20; ++i) {
        step = static_cast<float>(static_cast<double>(step) + 0.1);
        if (ratio >= step) ++reached;
    }
    // Wraps instead of overflowing for widths no screen has.
    return static_cast<LONG>(static_cast<ULONG>(reference) + static_cast<ULONG>(4 * reached));
}

LONG ScaledReference() { return ScaledReferenceFor(g_formfit.scaleReference); }

void DiscoverControls(HWND container, int index, BoundControls* bound) {
    ZeroMemory(bound, sizeof(*bound));
    if (!container || index < 0 || index >= MAX_DIALOGS) return;  // never walk the top-level windows
    Discovery discovery = {&g_formfit.dialogs[index], bound};
    EnumChildWindows(container, DiscoverVisit, reinterpret_cast<LPARAM>(&discovery));
}

void MoveControlBy(HWND parent, HWND control, LONG dx, LONG dy, LONG dw, LONG dh, LONG scale) {
    if (!dx && !dy && !dw && !dh) return;
    RECT rect;
    if (!GetWindowRect(control, &rect)) return;
    POINT corner = {rect.left, rect.top};
    if (parent) ScreenToClient(parent, &corner);
    MoveWindow(control, Shifted(corner.x, scale, dx), Shifted(corner.y, scale, dy),
               Shifted(rect.right - rect.left, scale, dw), Shifted(rect.bottom - rect.top, scale, dh), TRUE);
}

void MoveDialogBy(HWND window, LONG dx, LONG dy, LONG dw, LONG dh, LONG scale) {
    RECT rect;
    if (!GetWindowRect(window, &rect)) return;
    MoveWindow(window, Shifted(rect.left, scale, dx), Shifted(rect.top, scale, dy),
               Shifted(rect.right - rect.left, scale, dw), Shifted(rect.bottom - rect.top, scale, dh), TRUE);
}

void ApplyLayout(HWND window, int index, const BoundControls& bound, LONG scale, bool insideParent) {
    if (index < 0 || index >= MAX_DIALOGS) return;
    const DialogDef& def = g_formfit.dialogs[index];
    LONG groupCount = def.groupCount < MAX_GROUPS ? def.groupCount : LONG(MAX_GROUPS);
    for (LONG g = 0; g < groupCount; ++g) {
        const ControlGroup& group = def.groups[g];
        LONG editCount = group.editCount < MAX_EDITS ? group.editCount : LONG(MAX_EDITS);
        for (LONG e = 0; e < editCount; ++e) {
            HWND control = bound.windows[g][e];
            if (!control) continue;
            const ControlEdit& edit = group.edits[e];
            MoveControlBy(GetParent(control), control, edit.x, edit.y, edit.width, edit.height, scale);
            if (edit.text[0]) SetWindowTextW(control, edit.text);
        }
    }
    if (def.x || def.y || def.width || def.height) {
        if (insideParent) {
            MoveControlBy(GetParent(window), window, def.x, def.y, def.width, def.height, scale);
        } else {
            MoveDialogBy(window, def.x, def.y, def.width, def.height, scale);
        }
    }
    if (def.title[0]) SetWindowTextW(window, def.title);
}

void CenterDialog(HWND dialog, const DialogDef& def) {
    const DWORD centring = FLAG_CENTER_H | FLAG_CENTER_V | FLAG_CENTER_ON_PARENT;
    if (!(def.flags & centring)) return;
    RECT own;
    if (!GetWindowRect(dialog, &own)) return;
    HWND reference = (def.flags & FLAG_CENTER_ON_PARENT) ? GetParent(dialog) : g_formfit.hostMainWindow;
    RECT over;
    // Without a reference window there is nothing to centre on.
    if (!reference || !GetWindowRect(reference, &over)) return;
    LONG width = own.right - own.left;
    LONG height = own.bottom - own.top;
    LONG x = own.left;
    LONG y = own.top;
    if (def.flags & FLAG_CENTER_H) x = over.left + (over.right - over.left) / 2 - width / 2;
    if (def.flags & FLAG_CENTER_V) y = over.top + (over.bottom - over.top) / 2 - height / 2;
    MoveWindow(dialog, x, y, width, height, TRUE);
}

bool CopyOptionsPinned() {
    // Without COMMANDER_INI there is no setting to read (an empty file name
    // would make the profile functions look elsewhere).
    if (!g_formfit.fileManagerIni[0]) return false;
    return GetPrivateProfileIntW(kConfigurationSection, kShowCopyOptionsKey, 0, g_formfit.fileManagerIni) == 1;
}

DWORD WINAPI DelayedLayoutThread(LPVOID parameter) {
    PassRecord* pass = static_cast<PassRecord*>(parameter);
    Sleep(pass->waitMs > 0 ? static_cast<DWORD>(pass->waitMs) : 0);
    // A dialog closed during the wait is gone: there is nothing to lay out.
    if (IsWindow(pass->window)) {
        const DialogDef& def = g_formfit.dialogs[pass->index];
        ApplyLayout(pass->window, pass->index, pass->bound, pass->scale, false);
        RestoreDialogPosition(pass->window, def);
        CenterDialog(pass->window, def);
    }
    EndPass(pass);
    return 0;
}

DWORD WINAPI FollowUpThread(LPVOID parameter) {
    PassRecord* pass = static_cast<PassRecord*>(parameter);
    HWND dialog = pass->window;
    // The option group is looked up once. A dialog without one gives the pass
    // nothing to work in, and it ends at once.
    HWND box = FindNthChild(dialog, kOptionGroupClass, 1);
    while (box && IsWindow(dialog)) {
        if (FindNthChild(dialog, kComboBoxClass, kUnfoldedComboBoxes)) {
            // Inside the group the box plays the dialog's part: the edits
            // count its descendants and its own offsets move it.
            DiscoverControls(box, pass->index, &pass->bound);
            ApplyLayout(box, pass->index, pass->bound, pass->scale, true);
            break;
        }
        Sleep(FOLLOW_UP_POLL_MS);
    }
    EndPass(pass);
    return 0;
}

void OnDialogShown(HWND dialog, const char* className) {
    RECT client = {0, 0, 0, 0};
    GetClientRect(dialog, &client);  // before anything changes
    int index = SelectDialogDef(dialog, className);
    if (index < 0) return;
    const DialogDef& def = g_formfit.dialogs[index];
    BoundControls bound;
    DiscoverControls(dialog, index, &bound);
    g_formfit.scaleReference = (def.flags & FLAG_NOSCALE) ? LONG(REFERENCE_CLIENT_WIDTH) : client.right - client.left;
    LONG scale = ScaledReference();

    if (def.kind != DIALOG_COPYMOVE) {
        if (def.waitMs > 0) {
            PassRecord* pass = ClaimPass();
            if (!pass) return;
            pass->window = dialog;
            pass->index = index;
            pass->waitMs = def.waitMs;
            pass->scale = scale;
            CopyMemory(&pass->bound, &bound, sizeof(bound));
            StartPass(pass, DelayedLayoutThread);
            return;
        }
        ApplyLayout(dialog, index, bound, scale, false);
        RestoreDialogPosition(dialog, def);
        CenterDialog(dialog, def);
        return;
    }

    if (CopyOptionsPinned()) {
        // The unfolded dialog takes the pinned definition in place of this
        // one, scaled as this one says, and needs no follow-up.
        int pinned = FindDialogDefByKind(DIALOG_COPYMOVE_PINNED);
        if (pinned < 0) return;
        const DialogDef& pinnedDef = g_formfit.dialogs[pinned];
        DiscoverControls(dialog, pinned, &bound);
        ApplyLayout(dialog, pinned, bound, scale, false);
        RestoreDialogPosition(dialog, pinnedDef);
        CenterDialog(dialog, pinnedDef);
        return;
    }

    ApplyLayout(dialog, index, bound, scale, false);
    // The follow-up waits for the options to unfold; without a follow-up
    // definition it would have nothing to do, so it is not started.
    int followUp = FindDialogDefByKind(DIALOG_COPYMOVE_POST);
    if (followUp >= 0) {
        if (PassRecord* pass = ClaimPass()) {
            pass->window = dialog;
            pass->index = followUp;
            pass->waitMs = 0;
            pass->scale = scale;
            ZeroMemory(&pass->bound, sizeof(pass->bound));
            StartPass(pass, FollowUpThread);
        }
    }
    RestoreDialogPosition(dialog, def);
    CenterDialog(dialog, def);
}
