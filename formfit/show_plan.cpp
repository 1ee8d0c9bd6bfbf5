#include "show_plan.h"

#include "copy_options.h"

namespace {

// One walk of a shown dialog's descendants, in static storage: it is large.
// A plan made while another is being made on the same thread (a window
// procedure that shows a dialog from inside a text read) walks for itself.
struct WalkStore {
    bool busy;
    DescendantWalk walk;
};
WalkStore g_walkStore;

void Decide(HWND dialog, const char* className, const ShowContext& context, const DescendantWalk* walk,
            ShowPlan* plan) {
    RECT client = {0, 0, 0, 0};
    GetClientRect(dialog, &client);
    plan->clientWidth = client.right - client.left;

    // A window whose class could not be read must not match the definitions
    // that carry no class at all (the follow-up and pinned ones).
    if (!className || !className[0]) return;
    for (int i = 0; i < DefinitionCount() && plan->selected < 0; ++i) {
        const DialogDef& def = DefinitionAt(i);
        if (!SameClass(className, def.className)) continue;
        int failing = FirstFailingCondition(dialog, def, context.readText, walk);
        if (failing < 0) {
            plan->selected = i;
        } else if (plan->rejectedCount < MAX_DIALOGS) {
            plan->rejected[plan->rejectedCount].definition = i;
            plan->rejected[plan->rejectedCount].condition = failing;
            ++plan->rejectedCount;
        }
    }
    if (plan->selected < 0) return;

    const DialogDef& selected = DefinitionAt(plan->selected);
    plan->scale = ScaleFor(plan->clientWidth, selected);
    plan->copyMove = selected.kind == DIALOG_COPYMOVE;
    plan->applied = plan->selected;
    if (plan->copyMove) {
        plan->pinned = CopyOptionsPinned(context.fileManagerIni);
        if (plan->pinned) {
            // The unfolded dialog takes the pinned definition in place of
            // the selected one, scaled as the selected one says, and needs
            // no follow-up.
            plan->applied = FindDialogDefByKind(DIALOG_COPYMOVE_PINNED);
            if (plan->applied < 0) {
                plan->outcome = SHOW_PINNED_UNDEFINED;
                return;
            }
        } else {
            // The follow-up waits for the options to unfold inside the
            // option group; without a group it has nothing to do.
            plan->followUp = FindDialogDefByKind(DIALOG_COPYMOVE_POST);
            if (plan->followUp >= 0) plan->optionGroup = FindNthChild(dialog, kOptionGroupClassName, 1, walk);
        }
    }
    if (DefinitionWaits(selected)) plan->waitMs = selected.waitMs;

    const DialogDef& applied = DefinitionAt(plan->applied);
    DiscoverControls(dialog, applied, &plan->bound, walk);
    PlanLayout(dialog, applied, plan->bound, plan->scale, false, &plan->layout);
    plan->outcome = plan->waitMs > 0 ? SHOW_LAYOUT_AFTER_WAIT : SHOW_LAYOUT;
    if (WantsCentring(applied.flags)) {
        plan->centring = CentringFlagsOf(applied.flags);
        plan->centreOver = CentringReference(dialog, applied, context.mainWindow);
    }
    plan->saveBits = applied.flags & FLAG_SAVE_MASK;
    plan->layoutHash = applied.layoutHash;
}

}  // namespace

void PlanShow(HWND dialog, const char* className, const ShowContext& context, ShowPlan* plan) {
    plan->outcome = SHOW_UNDEFINED;
    plan->selected = -1;
    plan->rejectedCount = 0;
    plan->copyMove = false;
    plan->pinned = false;
    plan->applied = -1;
    plan->clientWidth = 0;
    plan->scale = 0;
    plan->waitMs = 0;
    ZeroMemory(&plan->bound, sizeof(plan->bound));
    plan->layout.stepCount = 0;
    plan->followUp = -1;
    plan->optionGroup = nullptr;
    plan->centring = 0;
    plan->centreOver = nullptr;
    plan->saveBits = 0;
    plan->layoutHash = 0;

    // One walk serves the conditions whose base is the dialog, the discovery
    // and the search for the option group.
    const DescendantWalk* walk = nullptr;
    bool ownsWalk = !g_walkStore.busy;
    if (ownsWalk) {
        g_walkStore.busy = true;
        WalkDescendants(dialog, &g_walkStore.walk);
        walk = &g_walkStore.walk;
    }
    Decide(dialog, className, context, walk, plan);
    if (ownsWalk) g_walkStore.busy = false;
}

bool DefinitionWaits(const DialogDef& def) {
    // The copy/move dialog never waits; its follow-up and pinned definitions
    // are never chosen for a show of their own.
    return def.kind == DIALOG_CUSTOM && def.waitMs > 0;
}

const DialogDef* AppliedDefinition(const ShowPlan& plan) {
    if (plan.outcome != SHOW_LAYOUT && plan.outcome != SHOW_LAYOUT_AFTER_WAIT) return nullptr;
    if (plan.applied < 0 || plan.applied >= DefinitionCount()) return nullptr;
    return &DefinitionAt(plan.applied);
}

bool PlanFollowUp(HWND dialog, HWND optionGroup, const DialogDef& def, LONG scale, BoundControls* bound,
                  LayoutPlan* layout) {
    if (!FindNthChild(dialog, kComboBoxClassName, kUnfoldedComboBoxes)) return false;
    // Inside the group the box plays the dialog's part: the edits count its
    // descendants and its own offsets move it.
    DiscoverControls(optionGroup, def, bound);
    PlanLayout(optionGroup, def, *bound, scale, true, layout);
    return true;
}
