// Dialog matching on real windows: the Nth-descendant search, the text test,
// the five condition types with /PARENT and indexes, and the choice of the
// first definition that applies.
#include <string>
#include <thread>

#include "../../formfit/matching.h"
#include "formfit_window_fixture.h"

namespace {

// A dialog with buttons at two depths, one hidden, and a visible button
// inside a hidden panel:
//   TButton "OK", TPanel(hidden){ TButton "Inner" }, TButton "Hidden"(hidden),
//   TButton "Cancel"
struct ButtonsDialog {
    HWND dialog, ok, panel, inner, hidden, cancel;
};

ButtonsDialog MakeButtonsDialog(HWND dialog) {
    ButtonsDialog d;
    d.dialog = dialog;
    d.ok = AddStandInControl(dialog, L"TButton", 10, 10, 80, 24, L"OK");
    d.panel = AddStandInControl(dialog, L"TPanel", 10, 40, 200, 60, L"", false);
    d.inner = AddStandInControl(d.panel, L"TButton", 5, 5, 80, 24, L"Inner");
    d.hidden = AddStandInControl(dialog, L"TButton", 100, 10, 80, 24, L"Hidden", false);
    d.cancel = AddStandInControl(dialog, L"TButton", 190, 10, 80, 24, L"Cancel");
    return d;
}

}  // namespace

TEST_F(MatchingTest, FindNthChildCountsDescendantsAtAnyDepthInEnumerationOrder) {
    ButtonsDialog d = MakeButtonsDialog(Dialog(L"QvFind", mainWindow));
    EXPECT_EQ(FindNthChild(d.dialog, "TButton", 1), d.ok);
    EXPECT_EQ(FindNthChild(d.dialog, "TButton", 2), d.inner);
    EXPECT_EQ(FindNthChild(d.dialog, "tbutton", 3), d.hidden);
    EXPECT_EQ(FindNthChild(d.dialog, "TBUTTON", 4), d.cancel);
    EXPECT_EQ(FindNthChild(d.dialog, "TButton", 5), nullptr);
    EXPECT_EQ(FindNthChild(d.dialog, "TButton", 0), nullptr);
    EXPECT_EQ(FindNthChild(d.dialog, "TButton", -1), nullptr);
    EXPECT_EQ(FindNthChild(d.panel, "TButton", 1), d.inner);
    EXPECT_EQ(FindNthChild(d.dialog, "TPane", 1), nullptr);  // whole names only
}

TEST_F(MatchingTest, FindNthChildBelowNoWindowDoesNotWalkTheTopLevelWindows) {
    // The main window is a top-level window; on Windows the enumeration of a
    // null window would deliver it (Wine refuses to enumerate a null window).
    EXPECT_EQ(FindNthChild(nullptr, "QuorvelStandInFileManager", 1), nullptr);
    HWND dialog = Dialog(L"QvOrphan", nullptr);
    AddStandInControl(dialog, L"TButton", 0, 0, 10, 10);
    EXPECT_EQ(FindNthChild(nullptr, "TButton", 1), nullptr);
}

TEST_F(MatchingTest, ConcurrentSearchesDoNotDisturbOneAnother) {
    // Two dialogs with different classes of child, searched at the same time
    // from two threads: every search must answer its own window.
    HWND first = Dialog(L"QvFindA", mainWindow);
    HWND second = Dialog(L"QvFindB", mainWindow);
    std::vector<HWND> firstKids, secondKids;
    for (int i = 0; i < 12; ++i) {
        firstKids.push_back(AddStandInControl(first, L"TAlpha", i, 0, 5, 5));
        secondKids.push_back(AddStandInControl(second, L"TBeta", i, 0, 5, 5));
    }
    int firstWrong = 0, secondWrong = 0;
    auto search = [](HWND dialog, const char* cls, const std::vector<HWND>& kids, int* wrong) {
        for (int round = 0; round < 400; ++round) {
            int position = 1 + round % 12;
            if (FindNthChild(dialog, cls, position) != kids[position - 1]) ++*wrong;
        }
    };
    std::thread a(search, first, "TAlpha", std::cref(firstKids), &firstWrong);
    std::thread b(search, second, "TBeta", std::cref(secondKids), &secondWrong);
    a.join();
    b.join();
    EXPECT_EQ(firstWrong, 0);
    EXPECT_EQ(secondWrong, 0);
}

TEST_F(MatchingTest, TextMatchesLooksForTheRunIgnoringCase) {
    HWND dialog = Dialog(L"QvText", mainWindow);
    HWND copy = AddStandInControl(dialog, L"TLabel", 0, 0, 10, 10, L"Copy to Folder");
    HWND empty = AddStandInControl(dialog, L"TLabel", 0, 0, 10, 10, L"");
    std::wstring longText(600, L'a');
    longText += L"END";
    HWND longer = AddStandInControl(dialog, L"TLabel", 0, 0, 10, 10, longText.c_str());
    const struct {
        HWND window;
        const wchar_t* pattern;
        bool expected;
    } cases[] = {
        {copy, L"folder", true},   {copy, L"COPY TO F", true}, {copy, L"Copy to Folder", true},
        {copy, L"CopyFolder", false}, {copy, L"Folders", false}, {copy, L"", false},
        {empty, L"", true},        {empty, L"a", false},       {nullptr, L"", true},
        {nullptr, L"a", false},    {longer, L"aaa", true},     {longer, L"END", false},  // cut at 511
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pattern " << ::testing::PrintToString(std::wstring(c.pattern)));
        EXPECT_EQ(TextMatches(c.window, c.pattern), c.expected);
    }
}

TEST_F(MatchingTest, ConditionTypesOnTheDialogItsParentAndTheirDescendants) {
    ButtonsDialog d = MakeButtonsDialog(Dialog(L"QvCond", mainWindow, 532, 200, L"Move files"));
    const struct {
        LONG onParent, index, type;
        const char* cls;
        const wchar_t* text;
        bool holds;
    } cases[] = {
        {0, 1, COND_VISIBLE, "TButton", L"", true},
        {0, 3, COND_VISIBLE, "TButton", L"", false},  // its own bit is clear
        {0, 3, COND_HIDDEN, "TButton", L"", true},
        {0, 2, COND_VISIBLE, "TButton", L"", true},   // visible inside a hidden panel
        {0, 1, COND_HIDDEN, "TPanel", L"", true},
        {0, 9, COND_HIDDEN, "TButton", L"", true},    // absent reads as style 0
        {0, 9, COND_VISIBLE, "TButton", L"", false},
        {0, 4, COND_EXISTS, "tbutton", L"", true},
        {0, 5, COND_EXISTS, "TButton", L"", false},
        {0, 5, COND_ABSENT, "TButton", L"", true},
        {0, 4, COND_ABSENT, "TButton", L"", false},
        {0, 4, COND_TEXT, "TButton", L"cancel", true},
        {0, 4, COND_TEXT, "TButton", L"OK", false},
        {0, 0, COND_TEXT, "", L"files", true},        // index 0: the dialog itself
        {0, -3, COND_TEXT, "", L"Copy", false},
        {1, 0, COND_TEXT, "", L"stand-in FILE", true},  // the owner of a top-level dialog
        {1, 0, COND_EXISTS, "", L"", true},
        {1, 1, COND_EXISTS, "TButton", L"", false},   // nothing of that class below the owner
        {0, 1, 77, "TButton", L"", true},             // an unknown type holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "parent " << c.onParent << " index " << c.index << " type " << c.type
                                          << " class " << c.cls);
        ResetDefinitions();
        DialogDef& def = AddDef("QvCond");
        def.conditionCount = 0;
        AddCond(def, c.onParent, c.index, c.type, c.cls, c.text);
        EXPECT_EQ(ConditionsHold(d.dialog, DefinitionAt(0)), c.holds);
    }
}

TEST_F(MatchingTest, ParentConditionsOnADialogWithoutParent) {
    HWND orphan = Dialog(L"QvOrphan", nullptr);
    Dialog(L"QvOther", mainWindow);  // a top-level window a desktop walk would find
    DialogDef& def = AddDef("QvOrphan");
    DialogCondition& condition = AddCond(def, 1, 1, COND_EXISTS, "QvOther");
    EXPECT_FALSE(ConditionsHold(orphan, DefinitionAt(0)));
    condition.type = COND_ABSENT;
    EXPECT_TRUE(ConditionsHold(orphan, DefinitionAt(0)));
    condition.index = 0;  // the missing parent itself
    EXPECT_TRUE(ConditionsHold(orphan, DefinitionAt(0)));
    condition.type = COND_TEXT;
    EXPECT_TRUE(ConditionsHold(orphan, DefinitionAt(0)));  // an absent window has empty text
}

TEST_F(MatchingTest, AllConditionsMustHold) {
    ButtonsDialog d = MakeButtonsDialog(Dialog(L"QvAll", mainWindow));
    DialogDef& def = AddDef("QvAll");
    EXPECT_TRUE(ConditionsHold(d.dialog, DefinitionAt(0)));  // none: applies to every window of its class
    AddCond(def, 0, 1, COND_VISIBLE, "TButton");
    AddCond(def, 0, 4, COND_EXISTS, "TButton");
    EXPECT_TRUE(ConditionsHold(d.dialog, DefinitionAt(0)));
    DialogCondition& last = AddCond(def, 0, 3, COND_VISIBLE, "TButton");
    EXPECT_FALSE(ConditionsHold(d.dialog, DefinitionAt(0)));
    last.type = COND_HIDDEN;
    EXPECT_TRUE(ConditionsHold(d.dialog, DefinitionAt(0)));
}

TEST_F(MatchingTest, SelectDialogDefTakesTheFirstDefinitionThatApplies) {
    ButtonsDialog d = MakeButtonsDialog(Dialog(L"QvSelect", mainWindow));
    AddDef("", DIALOG_COPYMOVE_PINNED);
    AddCond(AddDef("QvSelect"), 0, 5, COND_EXISTS, "TButton");  // fails
    AddDef("QvOther");
    AddDef("qvselect");   // the first that applies
    AddDef("QvSelect");   // would apply too
    EXPECT_EQ(SelectDialogDef(d.dialog, "QvSelect"), 3);
    EXPECT_EQ(SelectDialogDef(d.dialog, "QVSELECT"), 3);
    EXPECT_EQ(SelectDialogDef(d.dialog, "QvNone"), -1);
    // A class that could not be read never matches the definitions without class.
    EXPECT_EQ(SelectDialogDef(d.dialog, ""), -1);
}

// formfit looks at a dialog while its show is about to be processed, when
// its own visible style is still clear; a plan made for the open dialog (the
// spy's) must read it the same way. Other windows keep their own style.
TEST_F(MatchingTest, TheDialogItselfReadsAsHiddenAsAtItsShow) {
    ButtonsDialog d = MakeButtonsDialog(Dialog(L"QvOpen", mainWindow));
    ShowWindow(d.dialog, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(IsWindowVisible(d.dialog));
    // A dialog that is a child window: with /PARENT it can be its own target.
    HWND childDialog = AddStandInControl(mainWindow, L"QvChildDlg", 10, 10, 200, 100, L"Child");
    ASSERT_TRUE(IsWindowVisible(childDialog));
    const struct {
        HWND dialog;
        LONG onParent, index, type;
        const char* cls;
        bool holds;
    } cases[] = {
        {d.dialog, 0, 0, COND_VISIBLE, "", false},
        {d.dialog, 0, 0, COND_HIDDEN, "", true},
        {d.dialog, 1, 0, COND_VISIBLE, "", true},          // its owner, open
        {d.dialog, 0, 1, COND_VISIBLE, "TButton", true},   // a control of the open dialog
        {childDialog, 1, 1, COND_VISIBLE, "QvChildDlg", false},
        {childDialog, 1, 1, COND_HIDDEN, "QvChildDlg", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "parent " << c.onParent << " index " << c.index << " type " << c.type
                                          << " class " << c.cls);
        ResetDefinitions();
        AddCond(AddDef("QvOpen"), c.onParent, c.index, c.type, c.cls);
        EXPECT_EQ(ConditionsHold(c.dialog, DefinitionAt(0)), c.holds);
    }
    DestroyWindow(childDialog);
}
