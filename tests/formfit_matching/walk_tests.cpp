// One walk of a dialog's descendants serves the searches and the discovery of
// a show: what it answers must be what a walk of each search's own answers,
// also for a dialog with more descendants than a walk holds.
#include "../../formfit/matching.h"
#include "formfit_window_fixture.h"

TEST_F(MatchingTest, AWalkAnswersAsTheirOwnWalksWouldAndGivesWayWhenTheDialogHasMore) {
    struct Case {
        const char* name;
        int buttons;  // half of them inside a panel
    } cases[] = {
        {"a dialog", 6},
        {"more descendants than a walk holds", MAX_WALKED_WINDOWS + 8},
    };
    static DescendantWalk walk;  // large: kept out of the stack
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND dialog = Dialog(L"QvWalk", mainWindow);
        HWND panel = AddStandInControl(dialog, L"TPanel", 0, 100, 500, 90);
        for (int i = 0; i < c.buttons; ++i)
            AddStandInControl(i % 2 ? panel : dialog, L"TButton", (i * 3) % 400, 10, 20, 20);
        WalkDescendants(dialog, &walk);
        EXPECT_EQ(walk.complete, c.buttons + 1 <= MAX_WALKED_WINDOWS);

        for (LONG position : {1L, 2L, LONG(c.buttons), LONG(c.buttons) + 1}) {
            SCOPED_TRACE(position);
            EXPECT_EQ(FindNthChild(dialog, "tbutton", position, &walk), FindNthChild(dialog, "TButton", position));
            // A walk of the dialog never stands for a walk below the panel.
            EXPECT_EQ(FindNthChild(panel, "TButton", position, &walk), FindNthChild(panel, "TButton", position));
        }
        EXPECT_NE(FindNthChild(dialog, "TButton", c.buttons, &walk), nullptr);

        DialogDef& def = AddDef("QvWalk");
        AddEdit(def, "TButton", 1, 1, 0, 0, 0);
        AddEdit(def, "TButton", c.buttons, 1, 0, 0, 0);
        AddEdit(def, "TPanel", 1, 1, 0, 0, 0);
        BoundControls fromWalk, ownWalk;
        DiscoverControls(dialog, def, &fromWalk, &walk);
        DiscoverControls(dialog, def, &ownWalk);
        EXPECT_EQ(memcmp(&fromWalk, &ownWalk, sizeof(BoundControls)), 0);
        EXPECT_NE(fromWalk.windows[0][1], nullptr);
        ResetDefinitions();
    }
}
