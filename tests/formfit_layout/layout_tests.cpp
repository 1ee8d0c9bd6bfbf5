// Layout pieces on real windows: binding edits to controls, and centring
// when the reference window is missing.
#include "../../formfit/layout.h"
#include "formfit_window_fixture.h"

TEST_F(MatchingTest, DiscoveryBindsTheNthDescendantOfEachGroupsClass) {
    HWND dialog = Dialog(L"QvDiscover", mainWindow);
    HWND first = AddStandInControl(dialog, L"TButton", 0, 0, 10, 10);
    HWND panel = AddStandInControl(dialog, L"TPanel", 0, 0, 100, 100);
    HWND nested = AddStandInControl(panel, L"TButton", 0, 0, 10, 10);
    HWND combo = AddStandInControl(dialog, L"TMyComboBox", 0, 0, 10, 10);
    HWND third = AddStandInControl(dialog, L"TButton", 0, 0, 10, 10);
    DialogDef& def = AddDef("QvDiscover");
    AddEdit(def, "TButton", 3, 0, 0, 0, 0);
    AddEdit(def, "TButton", 1, 0, 0, 0, 0);
    AddEdit(def, "TButton", 5, 0, 0, 0, 0);  // only three exist
    AddEdit(def, "tmycombobox", 1, 0, 0, 0, 0);
    AddEdit(def, "TPanel", 2, 0, 0, 0, 0);

    BoundControls bound;
    DiscoverControls(dialog, DefinitionAt(0), &bound);
    EXPECT_EQ(bound.windows[0][0], third);
    EXPECT_EQ(bound.windows[0][1], first);
    EXPECT_EQ(bound.windows[0][2], nullptr);
    EXPECT_EQ(bound.windows[1][0], combo);
    EXPECT_EQ(bound.windows[2][0], nullptr);
    EXPECT_EQ(bound.foundCount[0], 3);
    (void)nested;

    // Below the panel only the nested button counts.
    DiscoverControls(panel, DefinitionAt(0), &bound);
    EXPECT_EQ(bound.windows[0][1], nested);
    EXPECT_EQ(bound.windows[0][0], nullptr);

    // Below no window nothing is bound, whatever top-level windows exist.
    DiscoverControls(nullptr, DefinitionAt(0), &bound);
    EXPECT_EQ(bound.windows[0][1], nullptr);
    EXPECT_EQ(bound.foundCount[0], 0);
}

TEST_F(MatchingTest, CentringWithoutReferenceWindowLeavesTheDialogWhereItIs) {
    HWND orphan = Dialog(L"QvCentre", nullptr, 300, 200);
    RECT before;
    GetWindowRect(orphan, &before);
    DialogDef& def = AddDef("QvCentre");
    const DWORD cases[] = {FLAG_CENTER_ON_PARENT | FLAG_CENTER_H, FLAG_CENTER_ON_PARENT | FLAG_CENTER_V,
                           FLAG_CENTER_H | FLAG_CENTER_V};
    for (DWORD flags : cases) {
        def.flags = flags;
        CenterDialog(orphan, def, (flags & FLAG_CENTER_ON_PARENT) ? mainWindow : nullptr);
        RECT after;
        GetWindowRect(orphan, &after);
        EXPECT_TRUE(EqualRect(&before, &after)) << "flags " << flags;
    }
}
