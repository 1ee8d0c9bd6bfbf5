/*
 * Tests the store as every test finds it after a reset: empty, unfrozen, with settings on and the
 * built-in class names per kind. It also tests the kind lookup and how attaching the host link
 * records the module and reads COMMANDER_INI.
 */
#include "store_fixture.h"


TEST_F(FormfitStore, StartsEmptyWithTheScreenSizeAndDefaultSettings) {
    EXPECT_EQ(DefinitionCount(), 0);
    EXPECT_FALSE(DefinitionsFrozen());
    EXPECT_EQ(Settings().screenResDependent, 1);
    EXPECT_EQ(Settings().restoreFromLastRes, 1);
    EXPECT_EQ(Settings().noRestartToCreate, 1);
    EXPECT_STREQ(KindClassName(DIALOG_COPYMOVE), "TInpComboDlg");
    EXPECT_STREQ(KindClassName(DIALOG_COPYMOVE_POST), "");
    EXPECT_STREQ(KindClassName(DIALOG_COPYMOVE_PINNED), "");
    // With no definitions, every kind answers -1.
    for (int kind : {0, 1, 2, 4}) EXPECT_EQ(FindDialogDefByKind(kind), -1) << kind;
}

TEST_F(FormfitStore, FindDialogDefByKindAnswersTheLowestIndexBelowTheCount) {
    Run(AddDialog, L"MyDlg");
    Run(AddDialog, L"DIALOG_COPYMOVE_PINNED");
    // Slot 2 is past the count of 2, so the lookup ignores it.
    StoredDef(2).kind = DIALOG_COPYMOVE_POST;  // beyond the count: does not count
    EXPECT_EQ(FindDialogDefByKind(DIALOG_COPYMOVE_POST), -1);
    Run(AddDialog, L"DIALOG_COPYMOVE_POST");
    Run(AddDialog, L"DIALOG_COPYMOVE_PINNED");
    EXPECT_EQ(FindDialogDefByKind(DIALOG_CUSTOM), 0);
    EXPECT_EQ(FindDialogDefByKind(DIALOG_COPYMOVE_PINNED), 1);
    EXPECT_EQ(FindDialogDefByKind(DIALOG_COPYMOVE_POST), 2);
    EXPECT_EQ(FindDialogDefByKind(DIALOG_COPYMOVE), -1);
}

// The variable's value is kept only up to 259 characters. At 260 or more the ini path stays empty
// rather than cut.
TEST_F(FormfitStore, AttachTakesTheModuleAndTheFileManagerIniWhenItFits) {
    struct Case {
        const char* name;
        std::wstring value;  // empty: variable not set
        std::wstring expected;
    } cases[] = {
        {"missing", L"", L""},
        {"set", L"C:\\fm\\filemanager.ini", L"C:\\fm\\filemanager.ini"},
        {"259 characters fit", std::wstring(259, L'a'), std::wstring(259, L'a')},
        {"260 characters do not", std::wstring(260, L'a'), L""},
        {"far too long", std::wstring(1000, L'b'), L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null value deletes the variable, which gives the "missing" case.
        SetEnvironmentVariableW(L"COMMANDER_INI", c.value.empty() ? nullptr : c.value.c_str());
        ResetFormfit();
        AttachHostLink((HMODULE)0x10000000);
        EXPECT_EQ(HostLinkModule(), (HMODULE)0x10000000);
        EXPECT_EQ(std::wstring(FileManagerIni()), c.expected);
    }
    // Deletes the variable so later tests run without it.
    SetEnvironmentVariableW(L"COMMANDER_INI", nullptr);
}
