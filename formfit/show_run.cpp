#include "show_run.h"

#include "monitor_fit.h"
#include "position_memory.h"

void AddLayoutStepCalls(const LayoutStep& step, LONG tag, GateList* list) {
    if (step.moves) {
        Placement to;
        if (StepTarget(step, &to)) {
            AddMoveCall(list, step.window, to.left, to.top, to.width, to.height, tag);
        } else {
            AddNoteCall(list, step.window, tag);
        }
    }
    if (step.text) AddTextCall(list, step.window, step.text, tag);
}

void AddCentringCall(HWND dialog, DWORD centring, HWND reference, GateList* list) {
    RECT own, centred;
    if (!GetWindowRect(dialog, &own)) return;
    if (!CentredOnMonitor(reference, own, centring, &centred)) return;
    AddMoveCall(list, dialog, centred.left, centred.top, centred.right - centred.left, centred.bottom - centred.top,
                RUN_TAG_CENTRING);
}

void StartShowRun(ShowRun* run, HWND dialog, const DialogDef* restoreDef, DWORD centring, HWND centreOver) {
    run->stage = RUN_LAYOUT;
    run->step = 0;
    run->dialog = dialog;
    run->restoreDef = restoreDef;
    run->centring = centring;
    run->centreOver = centreOver;
}

void ContinueShowRun(ShowRun* run, GateList* list) {
    const LayoutPlan& layout = run->plan.layout;
    LONG steps = layout.stepCount < MAX_LAYOUT_STEPS ? layout.stepCount : LONG(MAX_LAYOUT_STEPS);
    while (run->stage != RUN_DONE && list->callCount == 0) {
        if (run->stage == RUN_LAYOUT) {
            if (run->step < steps) {
                AddLayoutStepCalls(layout.steps[run->step], run->step, list);
                ++run->step;
            } else {
                run->stage = RUN_RESTORE;
            }
        } else if (run->stage == RUN_RESTORE) {
            if (run->restoreDef) RestoreDialogPosition(run->dialog, *run->restoreDef, list);
            run->stage = RUN_CENTRING;
        } else {
            if (run->centring) AddCentringCall(run->dialog, run->centring, run->centreOver, list);
            run->stage = RUN_DONE;
        }
    }
    list->again = run->stage != RUN_DONE;
}
