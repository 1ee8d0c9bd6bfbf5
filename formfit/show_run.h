// Running a show: the calls that carry out a planned layout, the restore from
// the position file and the centring, written round by round into a gate
// list. Each round reads the windows as the earlier rounds' calls left them
// (a move takes the window's place as it stands when its step comes, the
// centring takes the dialog's rectangle after the restore) and writes the
// calls of the next step, which the gate (or a tool) then makes. One way to
// carry out a plan, for the library at a show or a pass and for formfit-spy's
// preview alike.
#pragma once

#include <windows.h>

#include "gate_list.h"
#include "layout.h"
#include "show_plan.h"

enum ShowRunStage {
    RUN_LAYOUT = 0,
    RUN_RESTORE = 1,
    RUN_CENTRING = 2,
    RUN_DONE = 3,
};

struct ShowRun {
    LONG stage;                  // ShowRunStage
    LONG step;                   // the next step of `plan.layout`
    HWND dialog;
    const DialogDef* restoreDef; // whose remembered position is restored; null: none
    DWORD centring;              // the centring flags; 0: none
    HWND centreOver;             // the window it is centred over; null: none
    ShowPlan plan;               // its layout is what the run carries out
};
static_assert(sizeof(ShowRun) <= GATE_WORK_BYTES, "a show's run lives in the gate record's room for the work");

// Starts a run of `run->plan.layout` (already planned) on `dialog`, followed
// by the restore of `restoreDef`'s remembered position and the centring.
void StartShowRun(ShowRun* run, HWND dialog, const DialogDef* restoreDef, DWORD centring, HWND centreOver);
// Writes the calls of the next round into `list` and asks for another round
// (`list->again`) while the run is not over. Steps without a call are passed
// within the same round.
void ContinueShowRun(ShowRun* run, GateList* list);

// The calls of one layout step: its move (a note when its window is gone),
// then its new text.
void AddLayoutStepCalls(const LayoutStep& step, LONG tag, GateList* list);
// The centring move of `dialog` over `reference`, from its rectangle now;
// nothing when it does not centre.
void AddCentringCall(HWND dialog, DWORD centring, HWND reference, GateList* list);
