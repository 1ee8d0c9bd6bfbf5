// formfit-spy finder, driven with the mouse as a user drives it: the crosshair
// dragged onto controls of the stand-in copy/move dialog (inside its group
// box, a hidden button and the same button shown), with the fields read by
// their control ids and the lines read from the clipboard. The index it
// shows is the one `list` shows and the one the real library binds.
#include "../../tools/demo/finder_driver.h"
#include "spy_fixture.h"

namespace {

struct FinderView {
    std::wstring controlClass, index, inParent, onScreen, text, visible, lines;
};

FinderView Read(const FinderDriver& finder) {
    return FinderView{finder.Field(IDC_FINDER_CONTROL_CLASS), finder.Field(IDC_FINDER_CONTROL_INDEX),
                      finder.Field(IDC_FINDER_CONTROL_IN_PARENT), finder.Field(IDC_FINDER_CONTROL_ON_SCREEN),
                      finder.Field(IDC_FINDER_CONTROL_TEXT), finder.Field(IDC_FINDER_CONTROL_VISIBLE),
                      finder.Field(IDC_FINDER_LINES)};
}

std::wstring ClipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return L"(clipboard busy)";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const wchar_t* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = p;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

std::wstring DescribeRectW(const RECT& r) {
    wchar_t text[96];
    swprintf(text, 96, L"left %ld top %ld width %ld height %ld", r.left, r.top, r.right - r.left, r.bottom - r.top);
    return text;
}

// The stand-in copy/move dialog, folded, with a button that comes later: hidden
// at first, where nothing else lies, the dialog's seventh TButton.
HWND FinderDialog(SpyE2E* fixture) {
    CopyMoveDialogOptions folded;
    folded.unfolded = 0;
    folded.unfoldDelayMs = 0;
    HWND dialog = fixture->CopyMoveDialog(folded);
    AddStandInControl(dialog, L"TButton", 430, 300, 80, 24, L"Later", false);
    return dialog;
}

HWND ByText(HWND dialog, const wchar_t* text, const wchar_t* cls = nullptr) {
    for (HWND child : Descendants(dialog))
        if (TextOf(child) == text && (!cls || ClassOf(child) == cls)) return child;
    return nullptr;
}

int PositionIn(HWND dialog, HWND control) {
    std::vector<HWND> all = Descendants(dialog);
    for (size_t k = 0; k < all.size(); ++k)
        if (all[k] == control) return (int)k;
    return -1;
}

// The index `list --tsv` gives the k-th descendant.
int ListedIndex(const SpyRun& run, int k) {
    std::vector<std::string> lines = run.Lines();
    if (k < 0 || k >= (int)lines.size()) return -1;
    size_t tab = lines[k].find('\t');
    return tab == std::string::npos ? -1 : atoi(lines[k].c_str() + tab + 1);
}

int ShownBars(const FinderDriver& finder) { return finder.ShownOutlineBars(); }

}  // namespace

TEST_F(SpyE2E, TheFinderNamesTheControlUnderTheCrosshairAsFormfitCountsIt) {
    SessionSettingLock turn(kTopmostLock);
    HWND dialog = FinderDialog(this);
    Show(dialog);
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    HWND later = ByText(dialog, L"Later");
    ASSERT_NE(later, nullptr);
    SpyRun listed = RunSpy(L"list --tsv --window " + HandleArg(dialog));
    ASSERT_EQ(listed.exitCode, 0u) << listed.err;

    FinderDriver finder([](DWORD ms) { StandInHost::Pump(ms); });
    ASSERT_TRUE(finder.Start(BinFile(L"formfit-spy.exe")));
    EXPECT_EQ(Narrow(finder.Field(IDC_FINDER_CONTROL_CLASS)), "");

    const std::wstring addDialog = L"AddDialog TInpComboDlg\r\n";
    const struct {
        const char* what;
        const wchar_t* text;  // the control, by its text; null: the dialog itself
        POINT inControl;      // where the crosshair is let go, in the control's client area
        bool showFirst;       // the hidden button is shown before this row
        const wchar_t* cls;
        const wchar_t* index;
        const wchar_t* visible;
    } rows[] = {
        {"a check box inside the option group", L"Copy date and time", {40, 9}, false, L"TCheckBox", L"2", L"visible"},
        {"the option group itself, on its frame", L"Options", {4, 40}, false, L"TMyGroupBox", L"1", L"visible"},
        {"a button of the bottom row", L"Cancel", {32, 12}, false, L"TButton", L"6", L"visible"},
        {"the hidden button", L"Later", {40, 12}, false, L"TButton", L"7", L"hidden"},
        {"the same button once shown", L"Later", {40, 12}, true, L"TButton", L"7", L"visible"},
        {"the dialog between its controls", nullptr, {400, 10}, false, L"(none: the point is on the dialog itself)",
         L"", L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.showFirst) Show(later);
        HWND control = row.text ? ByText(dialog, row.text, row.cls) : dialog;
        ASSERT_NE(control, nullptr);
        POINT at = row.inControl;
        if (row.text) {
            ClientToScreen(control, &at);
        } else {
            ClientToScreen(dialog, &at);
        }

        // While the button is held the fields follow the pointer, and the
        // control is outlined.
        std::wstring onScreen = row.text ? DescribeRectW(WindowRect(control)) : L"";
        ASSERT_TRUE(finder.DragTo(at, [&] {
            return ShownBars(finder) == 4 && finder.Field(IDC_FINDER_CONTROL_CLASS) == row.cls &&
                   finder.Field(IDC_FINDER_CONTROL_ON_SCREEN) == onScreen;
        })) << Narrow(finder.Field(IDC_FINDER_CONTROL_CLASS));
        ASSERT_TRUE(finder.Release([&] { return ShownBars(finder) == 0; }));

        FinderView view = Read(finder);
        EXPECT_EQ(Narrow(view.controlClass), Narrow(row.cls));
        EXPECT_EQ(Narrow(view.index), Narrow(row.index));
        EXPECT_EQ(Narrow(finder.Field(IDC_FINDER_DIALOG_CLASS)), "TInpComboDlg");
        EXPECT_EQ(Narrow(finder.Field(IDC_FINDER_DIALOG_TITLE)), "Copy");
        EXPECT_EQ(Narrow(finder.Field(IDC_FINDER_DIALOG_SCALE)), "client width 532: scale 532/532");
        EXPECT_EQ(Narrow(finder.Field(IDC_FINDER_DIALOG_NAMED)), "AddDialog TInpComboDlg, or DIALOG_COPYMOVE");
        std::wstring lines = addDialog;
        if (row.text) {
            lines += std::wstring(L"AddControl ") + row.cls + L" " + row.index + L" /X:0 /Y:0\r\n";
            EXPECT_EQ(Narrow(view.text), Narrow(row.text));
            EXPECT_EQ(Narrow(view.visible), Narrow(row.visible));
            EXPECT_EQ(Narrow(view.inParent), Narrow(DescribeRectW(RectInParent(control))));
            EXPECT_EQ(Narrow(view.onScreen), Narrow(DescribeRectW(WindowRect(control))));
            // The index is the one `list` gives the same control.
            EXPECT_EQ(std::to_wstring(ListedIndex(listed, PositionIn(dialog, control))), row.index);
        }
        EXPECT_EQ(Narrow(view.lines), Narrow(lines));
        ASSERT_TRUE(finder.Click(IDC_FINDER_COPY, [&] { return finder.Field(IDC_FINDER_STATUS) != L""; }));
        EXPECT_EQ(Narrow(finder.Field(IDC_FINDER_STATUS)), "The lines are on the clipboard.");
        EXPECT_EQ(Narrow(ClipboardText()), Narrow(lines));
    }
    EXPECT_EQ(finder.Close(), 0u);

    // The real library, given each row's line, moves that control and no other.
    for (const auto& row : rows) {
        if (!row.text || row.showFirst) continue;
        SCOPED_TRACE(row.what);
        Activate({L"AddDialog TInpComboDlg", std::wstring(L"AddControl ") + row.cls + L" " + row.index + L" /X:7"});
        HWND fresh = FinderDialog(this);
        Rects expected = Snapshot(fresh);
        HWND twin = Descendants(fresh)[PositionIn(dialog, ByText(dialog, row.text, row.cls))];
        expected[twin] = Offset(expected[twin], 7, 0, 0, 0);
        Show(fresh);
        ExpectRects(expected);
        DestroyWindow(fresh);
        ASSERT_TRUE(host.Unload());
    }
}

// Esc ends a drag and the fields show again what they showed before it; a
// drag let go on the finder itself changes nothing either; the outline is
// never the target; closing the window ends the program with 0.
TEST_F(SpyE2E, TheFinderKeepsItsFieldsWhenADragIsCancelled) {
    SessionSettingLock turn(kTopmostLock);
    HWND dialog = FinderDialog(this);
    Show(dialog);
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    FinderDriver finder([](DWORD ms) { StandInHost::Pump(ms); });
    ASSERT_TRUE(finder.Start(BinFile(L"formfit-spy.exe")));

    auto textIs = [&](const wchar_t* text) { return [&finder, text] { return finder.Field(IDC_FINDER_CONTROL_TEXT) == text; }; };
    auto draggedTo = [&](const wchar_t* text) {
        return [&finder, text] { return ShownBars(finder) == 4 && finder.Field(IDC_FINDER_CONTROL_TEXT) == text; };
    };
    // Let go on the control's very edge, under its outline: the outline is
    // the finder's own and the point goes through it.
    HWND cancel = ByText(dialog, L"Cancel");
    ASSERT_TRUE(finder.DragTo(FinderDriver::CenterOfWindow(cancel), draggedTo(L"Cancel")));
    RECT edge = WindowRect(cancel);
    ASSERT_TRUE(finder.Settle(POINT{edge.left + 1, edge.top + 1}));
    ASSERT_TRUE(finder.Release([&] { return ShownBars(finder) == 0; }));
    FinderView picked = Read(finder);
    EXPECT_EQ(Narrow(picked.text), "Cancel");

    const struct {
        const char* what;
        bool escape;  // else let go on the finder's own lines
    } cancels[] = {{"Esc", true}, {"let go on the finder", false}};
    for (const auto& c : cancels) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(finder.DragTo(FinderDriver::CenterOfWindow(ByText(dialog, L"Verify")), draggedTo(L"Verify")));
        if (c.escape) {
            ASSERT_TRUE(finder.PressKey(VK_ESCAPE, textIs(L"Cancel"))) << Narrow(finder.Field(IDC_FINDER_CONTROL_TEXT));
            EXPECT_EQ(ShownBars(finder), 0);
            FinderDriver::Button(MOUSEEVENTF_LEFTUP);
            StandInHost::Pump(100);
        } else {
            ASSERT_TRUE(finder.Settle(finder.CenterOf(IDC_FINDER_LINES)));
            ASSERT_TRUE(finder.Release(textIs(L"Cancel"))) << Narrow(finder.Field(IDC_FINDER_CONTROL_TEXT));
        }
        FinderView after = Read(finder);
        EXPECT_EQ(Narrow(after.index), Narrow(picked.index));
        EXPECT_EQ(Narrow(after.lines), Narrow(picked.lines));
        EXPECT_EQ(Narrow(after.onScreen), Narrow(picked.onScreen));
    }
    EXPECT_EQ(finder.Close(), 0u);
}

// A class too long for formfit's 63 characters of arguments is said, never
// cut into a line that would not match.
TEST_F(SpyE2E, TheFinderSaysWhereAClassIsTooLongForALine) {
    SessionSettingLock turn(kTopmostLock);
    std::wstring tooLong(64, L'L'), tight(58, L'T');
    tooLong.replace(0, 4, L"QvTo");
    const struct {
        std::wstring dialogClass, controlClass;
        std::string named, lines, status;
    } cases[] = {
        {tooLong, L"TButton",
         "no line can: the class is 64 characters long, formfit reads 63 characters of arguments, and a cut class "
         "never matches",
         "# (AddDialog " + Narrow(tooLong) +
             ": the class is too long for a line: formfit reads 63 characters of arguments, not 64, and a cut class "
             "never matches)\r\nAddControl TButton 1 /X:0 /Y:0\r\n",
         ""},
        // The class and its index fit, the switches do not: the line without them, and a note.
        {L"QvTight", tight, "AddDialog QvTight", "AddDialog QvTight\r\nAddControl " + Narrow(tight) + " 1\r\n",
         "The class leaves no room for /X:0 /Y:0 on the line: formfit reads 63 characters of arguments."},
    };
    FinderDriver finder([](DWORD ms) { StandInHost::Pump(ms); });
    ASSERT_TRUE(finder.Start(BinFile(L"formfit-spy.exe")));
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.dialogClass));
        HWND dialog = Custom(c.dialogClass.c_str(), 300, 100);
        HWND control = AddStandInControl(dialog, c.controlClass.c_str(), 10, 10, 80, 24, L"long");
        Show(dialog);
        SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ASSERT_TRUE(finder.DragTo(FinderDriver::CenterOfWindow(control), [&] {
            return ShownBars(finder) == 4 && finder.Field(IDC_FINDER_DIALOG_CLASS) == c.dialogClass;
        }));
        ASSERT_TRUE(finder.Release([&] { return ShownBars(finder) == 0; }));
        EXPECT_EQ(Narrow(finder.Field(IDC_FINDER_DIALOG_NAMED)), c.named);
        EXPECT_EQ(Narrow(finder.Field(IDC_FINDER_LINES)), c.lines);
        EXPECT_EQ(Narrow(finder.Field(IDC_FINDER_STATUS)), c.status);
        DestroyWindow(dialog);
    }
    EXPECT_EQ(finder.Close(), 0u);
}
