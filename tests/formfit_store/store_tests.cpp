#include "store_fixture.h"

const wchar_t kMaxDialogs[] = L"Maximum dialogs count is reached!";
const wchar_t kNoDialog[] = L"No dialogs was defined! Please set one with AddDialog!";
const wchar_t kMaxControls[] = L"Maximum controls count for this dialog is reached!";
const wchar_t kMaxConditions[] = L"Maximum conditions count for this dialog is reached!";

TEST_F(FormfitStore, StartsEmptyWithTheScreenSizeAndDefaultSettings) {
    EXPECT_EQ(g_formfit.dialogCount, -1);
    EXPECT_EQ(g_formfit.activated, 0);
    EXPECT_EQ(g_formfit.scaleReference, 90);
    EXPECT_EQ(g_formfit.screenResDependent, 1);
    EXPECT_EQ(g_formfit.restoreFromLastRes, 1);
    EXPECT_EQ(g_formfit.noRestartToCreate, 1);
    EXPECT_STREQ(g_formfit.kindClassNames[0], "TInpComboDlg");
    EXPECT_STREQ(g_formfit.kindClassNames[1], "");
    EXPECT_STREQ(g_formfit.kindClassNames[2], "");
    EXPECT_EQ(g_formfit.screenWidth, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(g_formfit.screenHeight, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_GT(g_formfit.screenWidth, 0);
    for (int kind : {0, 1, 2, 4}) EXPECT_EQ(FindDialogDefByKind(kind), -1) << kind;
}

TEST_F(FormfitStore, FindDialogDefByKindAnswersTheLowestIndexBelowTheCount) {
    Run(AddDialog, L"MyDlg");
    Run(AddDialog, L"DIALOG_COPYMOVE_PINNED");
    Run(AddDialog, L"DIALOG_COPYMOVE_POST");
    Run(AddDialog, L"DIALOG_COPYMOVE_PINNED");
    g_formfit.dialogCount = 4;  // as activation leaves it
    EXPECT_EQ(FindDialogDefByKind(DIALOG_CUSTOM), 0);
    EXPECT_EQ(FindDialogDefByKind(DIALOG_COPYMOVE_PINNED), 1);
    EXPECT_EQ(FindDialogDefByKind(DIALOG_COPYMOVE_POST), 2);
    EXPECT_EQ(FindDialogDefByKind(DIALOG_COPYMOVE), -1);
    g_formfit.dialogCount = 2;  // only the first two count
    EXPECT_EQ(FindDialogDefByKind(DIALOG_COPYMOVE_POST), -1);
}

TEST_F(FormfitStore, AttachTakesTheModuleAndTheFileManagerIniWhenItFits) {
    struct Case {
        const char* name;
        std::wstring value;  // empty: variable not set
        std::wstring expected;
    } cases[] = {
        {"missing", L"", L""},
        {"set", L"C:\\fm\\wincmd.ini", L"C:\\fm\\wincmd.ini"},
        {"259 characters fit", std::wstring(259, L'a'), std::wstring(259, L'a')},
        {"260 characters do not", std::wstring(260, L'a'), L""},
        {"far too long", std::wstring(1000, L'b'), L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetEnvironmentVariableW(L"COMMANDER_INI", c.value.empty() ? nullptr : c.value.c_str());
        ResetFormfitState();
        FormfitAttach((HMODULE)0x10000000);
        EXPECT_EQ(g_formfit.moduleHandle, (HMODULE)0x10000000);
        EXPECT_EQ(std::wstring(g_formfit.fileManagerIni), c.expected);
    }
    SetEnvironmentVariableW(L"COMMANDER_INI", nullptr);
}
