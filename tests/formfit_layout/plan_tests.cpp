// A show's layout as a plan: what PlanLayout predicts is exactly what
// ApplyLayoutPlan then does, for controls at any depth, a group that moves
// with its children, the dialog itself, texts and the title.
#include "../../formfit/layout.h"
#include "formfit_e2e_fixture.h"  // rectangle helpers
#include "formfit_window_fixture.h"

namespace {

RECT ScreenRect(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return r;
}

}  // namespace

TEST_F(MatchingTest, ThePlanPredictsExactlyWhatApplyingItDoes) {
    HWND dialog = Dialog(L"QvPlan", mainWindow, 600, 300, L"Before");
    HWND first = AddStandInControl(dialog, L"TButton", 10, 10, 80, 24, L"One");
    HWND group = AddStandInControl(dialog, L"TMyGroupBox", 10, 50, 300, 150, L"Group");
    HWND nested = AddStandInControl(group, L"TButton", 5, 20, 60, 22, L"Two");
    HWND untouched = AddStandInControl(dialog, L"TButton", 200, 10, 80, 24, L"Three");
    DialogDef& def = AddDef("QvPlan");
    def.x = 20;
    def.width = -40;
    lstrcpynW(def.title, L"After", TEXT_CHARS);
    AddEdit(def, "TMyGroupBox", 1, 7, 9, -30, 11);          // moves the nested button on screen, not in its parent
    AddEdit(def, "TButton", 2, -3, 4, 50, 0, L"Renamed");   // the nested one, in enumeration order
    AddEdit(def, "TButton", 1, 100, 0, 0, 0);
    AddEdit(def, "TButton", 3, 0, 0, 0, 0, L"Text only");

    BoundControls bound;
    DiscoverControls(dialog, DefinitionAt(0), &bound);
    RECT client;
    GetClientRect(dialog, &client);
    LONG scale = ScaleFor(client.right, DefinitionAt(0));
    ASSERT_EQ(scale, 604);
    LayoutPlan plan;
    PlanLayout(dialog, DefinitionAt(0), bound, scale, false, &plan);

    // The bound controls in definition order, then the dialog.
    ASSERT_EQ(plan.stepCount, 5);
    const HWND order[] = {group, nested, first, untouched, dialog};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(plan.steps[i].window, order[i]) << i;
    EXPECT_FALSE(plan.steps[3].moves);  // a text alone moves nothing
    EXPECT_STREQ(plan.steps[3].text, L"Text only");
    EXPECT_EQ(plan.steps[2].text, nullptr);
    EXPECT_STREQ(plan.steps[4].text, L"After");
    // Before: where the windows stand now, in their parents' client
    // coordinates (the dialog in screen coordinates).
    EXPECT_RECT(plan.steps[0].before, RectInParent(group));
    EXPECT_RECT(plan.steps[1].before, RectInParent(nested));
    EXPECT_RECT(plan.steps[4].before, ScreenRect(dialog));
    // After: offsets scaled by 604/532, truncated toward zero.
    EXPECT_RECT(plan.steps[1].after, Offset(RectInParent(nested), -3, 4, 56, 0));
    EXPECT_RECT(plan.steps[4].after, Offset(ScreenRect(dialog), 22, 0, -45, 0));

    // Nothing has changed yet.
    EXPECT_EQ(TextOf(dialog), L"Before");
    ApplyLayoutPlan(plan);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_RECT(RectInParent(plan.steps[i].window), plan.steps[i].after);
    }
    EXPECT_RECT(ScreenRect(dialog), plan.steps[4].after);
    EXPECT_EQ(TextOf(nested), L"Renamed");
    EXPECT_EQ(TextOf(untouched), L"Text only");
    EXPECT_EQ(TextOf(first), L"One");
    EXPECT_EQ(TextOf(dialog), L"After");
}

// A tool in another process reads and writes texts with messages: the plan
// hands each new text to the writer it is given, in order.
TEST_F(MatchingTest, AppliedTextsGoThroughTheWriterGiven) {
    HWND dialog = Dialog(L"QvPlanText", mainWindow, 532, 200, L"Own");
    HWND button = AddStandInControl(dialog, L"TButton", 10, 10, 80, 24, L"B");
    DialogDef& def = AddDef("QvPlanText");
    lstrcpynW(def.title, L"Title", TEXT_CHARS);
    AddEdit(def, "TButton", 1, 0, 0, 0, 0, L"Text");
    BoundControls bound;
    DiscoverControls(dialog, DefinitionAt(0), &bound);
    LayoutPlan plan;
    PlanLayout(dialog, DefinitionAt(0), bound, 532, false, &plan);
    static std::vector<std::pair<HWND, std::wstring>> written;
    written.clear();
    ApplyLayoutPlan(plan, [](HWND window, const wchar_t* text) -> BOOL {
        written.push_back({window, text});
        return TRUE;
    });
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], std::make_pair(button, std::wstring(L"Text")));
    EXPECT_EQ(written[1], std::make_pair(dialog, std::wstring(L"Title")));
    EXPECT_EQ(TextOf(dialog), L"Own");  // the writer was used instead
}
