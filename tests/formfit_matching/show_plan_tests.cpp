// The show plan: for a shown dialog, which definition applies and why the
// earlier ones of its class do not, the copy/move dialog's pinned
// substitution and follow-up, the wait and the centring reference, all
// decided before anything changes.
#include <string>

#include "../../formfit/show_plan.h"
#include "formfit_window_fixture.h"
#include "test_support.h"

namespace {

ShowPlan g_plan;  // large: kept out of the stack

}  // namespace

TEST_F(MatchingTest, APlanNamesTheFirstDefinitionThatAppliesAndWhyTheEarlierOnesDoNot) {
    HWND dialog = Dialog(L"QvPlan", mainWindow, 640);
    AddStandInControl(dialog, L"TButton", 10, 10, 80, 24, L"OK");
    DialogDef& other = AddDef("QvOther");
    (void)other;
    DialogDef& missing = AddDef("QvPlan");
    AddCond(missing, 0, 1, COND_VISIBLE, "TButton");
    AddCond(missing, 0, 2, COND_EXISTS, "TButton");  // fails: one button only
    DialogDef& hidden = AddDef("QvPlan");
    AddCond(hidden, 0, 1, COND_HIDDEN, "TButton");  // fails
    DialogDef& applies = AddDef("QvPlan");
    applies.flags = FLAG_CENTER_H | FLAG_CENTER_ON_PARENT | FLAG_SAVE_LEFT;
    applies.layoutHash = 0x1234;
    applies.waitMs = 250;
    AddEdit(applies, "TButton", 1, 4, 0, 0, 0);
    AddDef("QvPlan");  // would apply too, but comes later

    ShowContext context = {mainWindow, L"", nullptr};
    PlanShow(dialog, "QvPlan", context, &g_plan);
    EXPECT_EQ(g_plan.outcome, SHOW_LAYOUT_AFTER_WAIT);
    EXPECT_EQ(g_plan.selected, 3);
    EXPECT_EQ(g_plan.applied, 3);
    ASSERT_EQ(g_plan.rejectedCount, 2);
    EXPECT_EQ(g_plan.rejected[0].definition, 1);
    EXPECT_EQ(g_plan.rejected[0].condition, 1);
    EXPECT_EQ(g_plan.rejected[1].definition, 2);
    EXPECT_EQ(g_plan.rejected[1].condition, 0);
    EXPECT_EQ(g_plan.clientWidth, 640);
    EXPECT_EQ(g_plan.scale, ScaleFor(640, applies));
    EXPECT_EQ(g_plan.waitMs, 250);
    EXPECT_EQ(g_plan.bound.windows[0][0], FindNthChild(dialog, "TButton", 1));
    EXPECT_EQ(g_plan.layout.stepCount, 2);  // the button, then the dialog
    EXPECT_EQ(g_plan.centreOver, mainWindow);  // the dialog's parent: its owner
    EXPECT_EQ(g_plan.saveBits, (DWORD)FLAG_SAVE_LEFT);
    EXPECT_EQ(g_plan.layoutHash, 0x1234u);
    EXPECT_EQ(g_plan.followUp, -1);

    PlanShow(dialog, "QvNone", context, &g_plan);
    EXPECT_EQ(g_plan.outcome, SHOW_UNDEFINED);
    EXPECT_EQ(AppliedDefinition(g_plan), nullptr);
    PlanShow(dialog, "", context, &g_plan);
    EXPECT_EQ(g_plan.outcome, SHOW_UNDEFINED);
}

TEST_F(MatchingTest, ThePlanOfTheCopyMoveDialogFollowsItsPinnedOptions) {
    std::wstring ini = MakeTempDir(L"plan") + L"\\settings.ini";
    struct Case {
        const char* name;
        bool pinned;
        bool pinnedDefinition;
        bool optionGroup;
        LONG outcome;
        int applied;   // index of the definition
        bool followUp;
    } cases[] = {
        {"folded: the follow-up works in the option group", false, true, true, SHOW_LAYOUT, 0, true},
        {"folded, no option group: no follow-up", false, true, false, SHOW_LAYOUT, 0, false},
        {"pinned: the pinned definition in its place", true, true, true, SHOW_LAYOUT, 2, false},
        {"pinned without a pinned definition: nothing", true, false, true, SHOW_PINNED_UNDEFINED, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFormfit();
        ASSERT_TRUE(WriteFileBytes(ini, std::string("[Configuration]\r\nShowCopyOptions=") + (c.pinned ? "1" : "0") + "\r\n"));
        DialogDef& main = AddDef("TInpComboDlg", DIALOG_COPYMOVE);
        main.waitMs = 300;  // never consulted for the copy/move dialog
        main.flags = FLAG_NOSCALE | FLAG_CENTER_V;
        AddDef("", DIALOG_COPYMOVE_POST);
        if (c.pinnedDefinition) AddDef("", DIALOG_COPYMOVE_PINNED);
        CopyMoveDialogOptions options;
        options.clientWidth = 700;
        options.unfolded = c.pinned ? 1 : 0;
        options.unfoldDelayMs = 0;
        options.withOptionGroup = c.optionGroup;
        HWND dialog = CreateCopyMoveDialog(mainWindow, options);
        windows.push_back(dialog);

        ShowContext context = {mainWindow, ini.c_str(), nullptr};
        PlanShow(dialog, "TInpComboDlg", context, &g_plan);
        EXPECT_EQ(g_plan.outcome, c.outcome);
        EXPECT_EQ(g_plan.selected, 0);
        EXPECT_TRUE(g_plan.copyMove);
        EXPECT_EQ(g_plan.pinned, c.pinned);
        EXPECT_EQ(g_plan.applied, c.applied);
        EXPECT_EQ(g_plan.waitMs, 0);
        EXPECT_EQ(g_plan.scale, ScaledReferenceFor(REFERENCE_CLIENT_WIDTH));  // the selected one's /NOSCALE
        EXPECT_EQ(g_plan.followUp, c.pinned ? -1 : 1);
        EXPECT_EQ(g_plan.optionGroup, c.followUp ? CopyMoveOptionGroup(dialog) : nullptr);
        if (c.followUp) {
            EXPECT_NE(g_plan.optionGroup, nullptr);
        }
        // The centring is the applied definition's: the pinned one has none.
        EXPECT_EQ(g_plan.centreOver, c.applied == 0 ? mainWindow : nullptr);
    }
    DeleteFileW(ini.c_str());
}
