// The show plan: everything formfit does when a dialog of a defined class is
// shown, decided in one step that changes nothing. Which definition applies
// (after the copy/move dialog's pinned substitution) and why the earlier ones
// of its class do not; the scale; the controls its edits bind to; the layout;
// the follow-up; the wait; the window it is centred over; where its position
// is remembered. The library runs the plan at the show (with its timers);
// formfit-spy prints it and, for a preview, applies it with the library's own
// apply code.
#pragma once

#include <windows.h>

#include "definitions.h"
#include "dialog_classes.h"
#include "layout.h"
#include "matching.h"

// What a plan reads besides the dialog itself.
struct ShowContext {
    HWND mainWindow;                // the file manager's main window: the default centring reference
    const wchar_t* fileManagerIni;  // where ShowCopyOptions is read; null or "": never pinned
    WindowTextReader readText;      // how condition texts are read (null: GetWindowTextW)
};

enum ShowOutcome {
    SHOW_UNDEFINED = 0,        // no definition of the class has conditions that hold: nothing happens
    SHOW_PINNED_UNDEFINED = 1, // the copy/move dialog with pinned options and no pinned definition: nothing happens
    SHOW_LAYOUT = 2,           // the layout, the restore and the centring, now
    SHOW_LAYOUT_AFTER_WAIT = 3,  // the same once the definition's wait is over
};

// An earlier definition of the dialog's class that does not apply, and the
// first of its conditions that fails.
struct RejectedDefinition {
    int definition;
    int condition;
};

struct ShowPlan {
    LONG outcome;     // ShowOutcome
    int selected;     // the first definition whose class and conditions match; -1 when none does
    int rejectedCount;
    RejectedDefinition rejected[MAX_DIALOGS];  // the definitions of the class before `selected` (all of them without one)
    bool copyMove;    // the selected definition is for the copy/move dialog
    bool pinned;      // its copy options are pinned (ShowCopyOptions=1); read for that dialog only
    int applied;      // what applies: `selected`, or the pinned definition in its place; -1 when nothing
    LONG clientWidth; // the dialog's client width at the show
    LONG scale;       // the selected definition's scale on it (the pinned one takes it over)
    LONG waitMs;      // > 0: the layout, restore and centring come this long after the show
    BoundControls bound;  // the applied definition's edits bound to the dialog's controls
    LayoutPlan layout;    // the applied definition on the dialog, as it stands at the show
    int followUp;         // the follow-up definition (copy/move dialog, options not pinned); -1 when none
    HWND optionGroup;     // where the follow-up works; null: it is not started
    DWORD centring;       // the applied definition's centring flags; 0: no centring
    HWND centreOver;      // the window it is centred over; null: none (the dialog stays)
    DWORD saveBits;       // the applied definition's FLAG_SAVE_* bits: what a restore takes from the position file
    DWORD layoutHash;     // the section of the position file that holds them
};

// Plans the show of `dialog`, whose class is `className`. Changes nothing;
// walks the dialog's descendants once. The dialog is taken as it is at its
// show, before the show is processed: a condition on its own visibility finds
// it hidden, also when the plan is made for the open dialog. The plan is
// large: keep it out of small stacks.
void PlanShow(HWND dialog, const char* className, const ShowContext& context, ShowPlan* plan);

// Whether a show of a dialog that `def` applies to waits for its /WAIT:
// only a definition for a class of its own does; one for the copy/move
// dialog (or its follow-up or pinned variant) is laid out without a wait.
bool DefinitionWaits(const DialogDef& def);

// The applied definition of a plan that lays out, or null.
const DialogDef* AppliedDefinition(const ShowPlan& plan);

// The follow-up once it finds the copy options unfolded (the dialog has its
// third combo box): its edits bound inside the option group and its layout
// there, as things stand now. False while the options are folded.
bool PlanFollowUp(HWND dialog, HWND optionGroup, const DialogDef& def, LONG scale, BoundControls* bound,
                  LayoutPlan* layout);
