// Definitions a script writes for dialogs of its own choosing: conditions of
// each type, the first definition that applies, scaling and /NOSCALE,
// centring, titles and control texts.
#include "formfit_e2e_fixture.h"

namespace {

// The dialog the condition cases look at: a visible "OK" button, a hidden
// button, owned by the stand-in main window ("Stand-in file manager").
HWND ConditionDialog(FormfitE2E* fixture, HWND dialog) {
    (void)fixture;
    AddStandInControl(dialog, L"TButton", 10, 10, 80, 24, L"OK");
    AddStandInControl(dialog, L"TButton", 100, 10, 80, 24, L"Hidden", false);
    return dialog;
}

}  // namespace

TEST_F(FormfitE2E, EachConditionTypeWrittenInTheScript) {
    const struct {
        const wchar_t* condition;
        bool holds;
    } cases[] = {
        {L"TButton 1 /VISIBLE:1", true},
        {L"TButton 2 /VISIBLE:1", false},
        {L"TButton 2 /VISIBLE:0", true},
        {L"TButton 1 /EXISTS:1", true},
        {L"TButton 3 /EXISTS:1", false},
        {L"TButton 3 /EXISTS:0", true},
        {L"TButton 1 ok /TEXT", true},
        {L"TButton 2 ok /TEXT", false},
        {L"/PARENT - 0 \"FILE MANAGER\" /TEXT", true},
        {L"- 0 \"FILE MANAGER\" /TEXT", false},
        {L"/PARENT TButton 1 /EXISTS:1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.condition));
        Activate({L"AddDialog QvCond Matched", std::wstring(L"AddCondition ") + c.condition});
        HWND dialog = ConditionDialog(this, Custom(L"QvCond", 300, 100, L"Plain"));
        Show(dialog);
        EXPECT_EQ(TextOf(dialog), c.holds ? L"Matched" : L"Plain");
        ASSERT_TRUE(host.Unload());
    }
}

TEST_F(FormfitE2E, TheFirstDefinitionThatAppliesWins) {
    Activate({L"AddDialog QvFirst First /X:5", L"AddCondition TButton 5 /EXISTS:1",
              L"AddDialog QvFirst Second /X:10", L"AddDialog QvFirst Third /X:20"});
    HWND dialog = ConditionDialog(this, Custom(L"QvFirst"));
    RECT before = WindowRect(dialog);
    Show(dialog);
    EXPECT_EQ(TextOf(dialog), L"Second");
    EXPECT_RECT(WindowRect(dialog), Offset(before, 10, 0, 0, 0));
}

TEST_F(FormfitE2E, OffsetsScaleWithTheClientWidthUnlessNoScale) {
    Activate({L"AddDialog QvScale /X:-116 /W:58", L"AddControl TButton 1 /Y:-116 /H:58",
              L"AddDialog QvNoScale /X:-116 /W:58 /NOSCALE", L"AddControl TButton 1 /Y:-116 /H:58"});
    const struct {
        const wchar_t* cls;
        int width;
        int dx116, d58;  // what -116 and 58 become
    } cases[] = {
        {L"QvScale", 600, -131, 65},   {L"QvNoScale", 600, -116, 58}, {L"QvScale", 532, -116, 58},
        {L"QvScale", 480, -104, 52},   {L"QvScale", 798, -177, 88},   {L"QvScale", 799, -178, 89},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << Narrow(c.cls) << " client width " << c.width);
        HWND dialog = Custom(c.cls, c.width, 300);
        HWND button = AddStandInControl(dialog, L"TButton", 10, 200, 80, 24, L"OK");
        RECT dialogBefore = WindowRect(dialog);
        RECT buttonBefore = RectInParent(button);
        Show(dialog);
        EXPECT_RECT(WindowRect(dialog), Offset(dialogBefore, c.dx116, 0, c.d58, 0));
        EXPECT_RECT(RectInParent(button), Offset(buttonBefore, 0, c.dx116, 0, c.d58));
    }
}

TEST_F(FormfitE2E, CentringByEachBit) {
    Activate({L"AddDialog QvCentre1 /CENTER:1", L"AddDialog QvCentre2 /CENTER:2", L"AddDialog QvCentre3 /CENTER:3",
              L"AddDialog QvCentre4 /CENTER:4", L"AddDialog QvCentre5 /CENTER:5", L"AddDialog QvCentre7 /CENTER:7"});
    HWND other = Custom(L"QvOwner", 300, 160);
    MoveWindow(other, 20, 700, 300, 180, TRUE);
    const struct {
        const wchar_t* cls;
        int owner;  // 0: the main window, 1: another window, 2: none
        bool horizontal, vertical;
    } cases[] = {
        {L"QvCentre1", 0, true, false},  {L"QvCentre2", 0, false, true}, {L"QvCentre3", 0, true, true},
        {L"QvCentre4", 1, false, false}, {L"QvCentre5", 1, true, false}, {L"QvCentre7", 1, true, true},
        {L"QvCentre5", 2, false, false},  // no parent to centre on: left where it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << Narrow(c.cls) << " owner " << c.owner);
        HWND owner = c.owner == 0 ? host.MainWindow() : c.owner == 1 ? other : nullptr;
        HWND dialog = Custom(c.cls, 201, 101, L"Centre", owner);
        RECT before = WindowRect(dialog);
        RECT over = WindowRect(owner ? owner : host.MainWindow());
        Show(dialog);
        int w = before.right - before.left, h = before.bottom - before.top;
        int x = c.horizontal ? over.left + (over.right - over.left) / 2 - w / 2 : before.left;
        int y = c.vertical ? over.top + (over.bottom - over.top) / 2 - h / 2 : before.top;
        EXPECT_RECT(WindowRect(dialog), (RECT{x, y, x + w, y + h}));
        ShowWindow(dialog, SW_HIDE);
    }
}

TEST_F(FormfitE2E, TitlesAndControlTexts) {
    // Class names compare without regard to case.
    Activate({L"AddDialog qvtitle \"New title\"", L"AddControl TButton 1 Go", L"AddControl TButton 2 /X:10",
              L"AddControl TButton 5 Far /X:10", L"AddDialog QvKeep", L"AddControl TButton 1 Kept"});
    HWND dialog = Custom(L"QvTitle", 532, 100, L"Old title");
    HWND first = AddStandInControl(dialog, L"TButton", 10, 10, 80, 24, L"One");
    HWND second = AddStandInControl(dialog, L"TButton", 100, 10, 80, 24, L"Two");
    Rects before = Snapshot(dialog);
    Show(dialog);
    EXPECT_EQ(TextOf(dialog), L"New title");
    EXPECT_EQ(TextOf(first), L"Go");
    EXPECT_EQ(TextOf(second), L"Two");
    Rects expected = before;
    expected[second] = Offset(before[second], 10, 0, 0, 0);
    ExpectRects(expected);  // a text alone moves nothing; the fifth of two buttons changes nothing

    HWND keep = Custom(L"QvKeep", 300, 100, L"Kept title");
    HWND button = AddStandInControl(keep, L"TButton", 10, 10, 80, 24, L"One");
    before = Snapshot(keep);
    Show(keep);
    EXPECT_EQ(TextOf(keep), L"Kept title");  // an empty title leaves the caption alone
    EXPECT_EQ(TextOf(button), L"Kept");
    ExpectRects(before);
}
