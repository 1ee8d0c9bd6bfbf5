#include "dialog_show.h"

#include "definitions.h"
#include "host_link.h"
#include "layout.h"
#include "matching.h"
#include "position_memory.h"
#include "show_plan.h"
#include "show_run.h"
#include "watcher.h"

namespace {

// Our timers carry ids from this base on, one per pass record, so that they
// are told apart from any timer of the dialog's own.
const UINT_PTR kPassTimerBase = 0x51F0F000;

enum PassKind {
    PASS_FREE = 0,
    PASS_DELAYED = 1,    // the layout of a /WAIT definition, once its wait is over
    PASS_FOLLOW_UP = 2,  // the copy/move dialog's option group, once the options unfold
};

// What a pass needs, copied at show time. Only the user-interface thread
// claims, runs and frees records, so none needs a lock.
struct Pass {
    LONG kind;
    HWND window;
    const DialogDef* def;
    HWND optionGroup;  // the follow-up works inside it
    LONG scale;
    BoundControls bound;
    bool paused;  // a follow-up whose timer is stopped while the dialog's owner is minimised
};

struct PassTable {
    Pass passes[MAX_PASSES];
};

PassTable g_passes;

UINT_PTR TimerIdOf(int slot) { return kPassTimerBase + static_cast<UINT_PTR>(slot); }

void FreePass(int slot, bool stopTimer) {
    Pass& pass = g_passes.passes[slot];
    if (pass.kind == PASS_FREE) return;
    if (stopTimer) KillTimer(pass.window, TimerIdOf(slot));
    pass.kind = PASS_FREE;
    pass.window = nullptr;
}

void EndPassesOf(HWND window) {
    for (int i = 0; i < MAX_PASSES; ++i) {
        if (g_passes.passes[i].window == window) FreePass(i, true);
    }
}

// Starts a pass on `window` after `waitMs`; answers its record, or null when
// none is free or no timer can be had (the pass is then not started).
Pass* StartPass(LONG kind, HWND window, LONG waitMs) {
    int free = -1;
    for (int i = 0; i < MAX_PASSES; ++i) {
        Pass& pass = g_passes.passes[i];
        // A record whose dialog was destroyed without our seeing it is free.
        if (pass.kind != PASS_FREE && !IsWindow(pass.window)) FreePass(i, false);
        if (pass.kind == PASS_FREE && free < 0) free = i;
    }
    if (free < 0) return nullptr;
    UINT wait = waitMs > 0 ? static_cast<UINT>(waitMs) : 0;
    // The timer's procedure lies outside the library, in the hook gate: while
    // the library is there the message hook takes the WM_TIMER before it is
    // dispatched; once the library is gone the procedure stops the timer.
    if (!SetTimer(window, TimerIdOf(free), wait, PassTimerProcedure())) return nullptr;
    Pass& pass = g_passes.passes[free];
    pass.kind = kind;
    pass.window = window;
    pass.paused = false;
    return &pass;
}

bool StyleVisible(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

// Whether an owned window's owner is minimised now. Read from the windows
// each time, never kept: a mark set at the minimise would outlive it in every
// case where the restore's message never comes (a window procedure keeps it,
// or the library is freed in between and loaded again).
bool OwnerMinimised(HWND window) {
    HWND owner = GetWindow(window, GW_OWNER);
    return owner && IsIconic(owner);
}

// The windows processing their owner's minimise or restore now. Each entry
// lasts from the message's arrival to its procedure's return; those of
// different windows do not nest in practice (Windows tells the owned windows
// one after the other), so a few entries are plenty. Should they run out, a
// hide or show of that moment is taken for the application's.
const int MAX_OWNERS_CHANGES = 8;

struct OwnersChange {
    HWND window;
    LONG depth;  // the same message may arrive again while the first is processed
};

struct OwnersChanges {
    OwnersChange changes[MAX_OWNERS_CHANGES];
};

OwnersChanges g_ownersChanges;

OwnersChange* FindOwnersChange(HWND window) {
    for (int i = 0; i < MAX_OWNERS_CHANGES; ++i) {
        if (g_ownersChanges.changes[i].window == window) return &g_ownersChanges.changes[i];
    }
    return nullptr;
}

// The owner's minimise hides its owned dialog, and nobody can unfold the
// options of a hidden dialog: the follow-up's timer is stopped, so as not to
// wake the thread every 50 ms for as long as the file manager stays in the
// taskbar, and set again once the owner's restore has shown the dialog, when
// the follow-up looks for the options again. Told by the dialog itself once
// its procedure has dealt with the change (a procedure may keep its dialog on
// the screen), whichever way round the owner and the dialog changed.
void FollowTheOwnersChange(HWND window) {
    const bool hidden = !StyleVisible(window);
    for (int i = 0; i < MAX_PASSES; ++i) {
        Pass& pass = g_passes.passes[i];
        if (pass.kind != PASS_FOLLOW_UP || pass.window != window || pass.paused == hidden) continue;
        if (hidden) {
            KillTimer(window, TimerIdOf(i));
            pass.paused = true;
        } else if (SetTimer(window, TimerIdOf(i), FOLLOW_UP_POLL_MS, PassTimerProcedure())) {
            pass.paused = false;
        } else {
            FreePass(i, false);  // without a timer the follow-up cannot go on
        }
    }
}

// The run of a show or a pass, in the room for the work behind the gate's
// list: it lasts from the round that starts it to the last of its calls.
ShowRun* RunOf(GateList* list) { return reinterpret_cast<ShowRun*>(GateWorkOf(list)); }

// The layout of a /WAIT definition once its wait is over, then the restore
// and the centring, as at a show.
void StartDelayed(const Pass& pass, GateList* list) {
    ShowRun* run = RunOf(list);
    const DialogDef& def = *pass.def;
    PlanLayout(pass.window, def, pass.bound, pass.scale, false, &run->plan.layout);
    StartShowRun(run, pass.window, &def, CentringFlagsOf(def.flags),
                 CentringReference(pass.window, def, HostMainWindow()));
    ContinueShowRun(run, list);
}

// Answers true when the follow-up is done: its layout, when the options
// have unfolded, is then written into the list.
bool StartFollowUp(Pass& pass, GateList* list) {
    if (!IsWindow(pass.window)) return true;
    // A hidden dialog cannot unfold its options; its next show starts a
    // follow-up of its own. One hidden while its owner is minimised is still
    // open (the application's own hide would have ended the follow-up), and
    // its follow-up waits for the owner's restore.
    if (!StyleVisible(pass.window)) return !OwnerMinimised(pass.window);
    ShowRun* run = RunOf(list);
    if (!PlanFollowUp(pass.window, pass.optionGroup, *pass.def, pass.scale, &pass.bound, &run->plan.layout))
        return false;
    StartShowRun(run, pass.window, nullptr, 0, nullptr);
    ContinueShowRun(run, list);
    return true;
}

}  // namespace

void OnDialogShown(HWND dialog, const char* className, GateList* list) {
    ShowRun* run = RunOf(list);
    ShowPlan& plan = run->plan;
    ShowContext context = {HostMainWindow(), FileManagerIni(), nullptr};
    PlanShow(dialog, className, context, &plan);
    const DialogDef* def = AppliedDefinition(plan);
    if (!def) return;

    if (plan.outcome == SHOW_LAYOUT_AFTER_WAIT) {
        Pass* pass = StartPass(PASS_DELAYED, dialog, plan.waitMs);
        if (!pass) return;
        pass->def = def;
        pass->scale = plan.scale;
        CopyMemory(&pass->bound, &plan.bound, sizeof(plan.bound));
        return;
    }

    if (plan.optionGroup) {
        if (Pass* pass = StartPass(PASS_FOLLOW_UP, dialog, FOLLOW_UP_POLL_MS)) {
            pass->def = &DefinitionAt(plan.followUp);
            pass->optionGroup = plan.optionGroup;
            pass->scale = plan.scale;
            ZeroMemory(&pass->bound, sizeof(pass->bound));
        }
    }
    StartShowRun(run, dialog, def, plan.centring, plan.centreOver);
    ContinueShowRun(run, list);
}

void ContinueShow(GateList* list) { ContinueShowRun(RunOf(list), list); }

void OnDialogHidden(HWND window) {
    SaveDialogPosition(window);  // ignores windows that were never restored
    EndPassesOf(window);
}

void OnWindowDestroyed(HWND window) {
    // A dialog destroyed while its owner is minimised had no hide of its own
    // (the destruction hides it without a word): where the user last put it
    // is remembered now, as its hide would have done.
    if (OwnerMinimised(window)) SaveDialogPosition(window);
    EndPassesOf(window);
    ForgetDialogPosition(window);
    if (OwnersChange* change = FindOwnersChange(window)) {
        change->window = nullptr;
        change->depth = 0;
    }
}

void OnOwnersChangeBegins(HWND window) {
    if (!window) return;
    OwnersChange* change = FindOwnersChange(window);
    if (!change) change = FindOwnersChange(nullptr);
    if (!change) return;
    change->window = window;
    ++change->depth;
}

void OnOwnersChangeEnds(HWND window) {
    OwnersChange* change = window ? FindOwnersChange(window) : nullptr;
    if (!change) return;
    FollowTheOwnersChange(window);
    if (--change->depth <= 0) {
        change->window = nullptr;
        change->depth = 0;
    }
}

bool InOwnersChange(HWND window) { return window && FindOwnersChange(window) != nullptr; }

bool OwnersChangesInProgress() {
    for (int i = 0; i < MAX_OWNERS_CHANGES; ++i) {
        if (g_ownersChanges.changes[i].window) return true;
    }
    return false;
}

bool IsPassTimer(HWND window, UINT_PTR timerId) {
    if (timerId < kPassTimerBase || timerId >= kPassTimerBase + MAX_PASSES) return false;
    const Pass& pass = g_passes.passes[timerId - kPassTimerBase];
    return pass.kind != PASS_FREE && pass.window == window;
}

bool OnPassTimer(HWND window, UINT_PTR timerId, GateList* list) {
    if (!IsPassTimer(window, timerId)) return false;
    int slot = static_cast<int>(timerId - kPassTimerBase);
    Pass& pass = g_passes.passes[slot];
    if (pass.paused) return true;  // a tick that was due before its timer stopped
    if (pass.kind == PASS_DELAYED) {
        // One-shot: the timer stops before the pass runs, so that a pass
        // that takes longer than the wait does not start again.
        KillTimer(window, timerId);
        StartDelayed(pass, list);
        FreePass(slot, false);
    } else if (StartFollowUp(pass, list)) {
        FreePass(slot, true);
    }
    return true;
}

void CancelAllPasses() {
    for (int i = 0; i < MAX_PASSES; ++i) FreePass(i, true);
}
