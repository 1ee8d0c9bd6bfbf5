// formfit-spy list: the controls in the order and with the indexes formfit
// counts, checked against the real library: a definition made of a listed
// class and index moves exactly the listed control.
#include "spy_fixture.h"

namespace {

// A dialog of nested controls: indexes count all descendants at every depth,
// per class, and a hidden control counts too.
HWND NestedDialog(SpyE2E* fixture, HWND dialog) {
    (void)fixture;
    AddStandInControl(dialog, L"TButton", 10, 10, 80, 24, L"First");
    HWND panel = AddStandInControl(dialog, L"TPanel", 10, 40, 300, 120, L"Panel");
    AddStandInControl(panel, L"TButton", 5, 5, 80, 24, L"Inside");
    HWND inner = AddStandInControl(panel, L"TPanel", 5, 40, 200, 60, L"Inner\tpanel");
    AddStandInControl(inner, L"TEdit", 5, 5, 100, 22, L"deep");
    AddStandInControl(dialog, L"TEdit", 320, 40, 100, 22, L"hidden", false);
    AddStandInControl(dialog, L"TButton", 10, 170, 80, 24, L"Third");
    return dialog;
}

struct Listed {
    std::string cls;
    int index, depth, visible;
    RECT rect;
    std::string text;
};

std::vector<Listed> ParseTsv(const SpyRun& run) {
    std::vector<Listed> rows;
    for (const std::string& line : run.Lines()) {
        std::vector<std::string> fields;
        size_t start = 0;
        for (;;) {
            size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        EXPECT_EQ(fields.size(), 9u) << line;
        if (fields.size() != 9) continue;
        Listed row;
        row.cls = fields[0];
        row.index = atoi(fields[1].c_str());
        row.depth = atoi(fields[2].c_str());
        row.visible = atoi(fields[3].c_str());
        int left = atoi(fields[4].c_str()), top = atoi(fields[5].c_str());
        row.rect = RECT{left, top, left + atoi(fields[6].c_str()), top + atoi(fields[7].c_str())};
        row.text = fields[8];
        rows.push_back(row);
    }
    return rows;
}

int DepthBelow(HWND window, HWND dialog) {
    int depth = 0;
    for (HWND up = window; up && up != dialog; up = GetParent(up)) ++depth;
    return depth;
}

}  // namespace

TEST_F(SpyE2E, EachListedClassAndIndexMovesExactlyThatControl) {
    const struct {
        const wchar_t* dialogClass;
        std::function<HWND(SpyE2E*)> make;
    } dialogs[] = {
        {L"QvSpyNested", [](SpyE2E* f) { return NestedDialog(f, f->Custom(L"QvSpyNested", 532, 220)); }},
        {L"TInpComboDlg",
         [](SpyE2E* f) {
             CopyMoveDialogOptions unfolded;
             unfolded.unfolded = 1;
             unfolded.unfoldDelayMs = 0;
             return f->CopyMoveDialog(unfolded);
         }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(Narrow(d.dialogClass));
        HWND listed = d.make(this);
        Show(listed);
        SpyRun run = RunSpy(L"list --tsv --window " + HandleArg(listed));
        ASSERT_EQ(run.exitCode, 0u) << run.err;
        std::vector<Listed> rows = ParseTsv(run);
        std::vector<HWND> children = Descendants(listed);
        ASSERT_EQ(rows.size(), children.size()) << run.out;
        for (size_t k = 0; k < rows.size(); ++k) {
            const Listed& row = rows[k];
            SCOPED_TRACE(row.cls + " " + std::to_string(row.index));
            EXPECT_EQ(row.depth, DepthBelow(children[k], listed));
            EXPECT_EQ(row.visible, (GetWindowLongW(children[k], GWL_STYLE) & WS_VISIBLE) ? 1 : 0);
            EXPECT_RECT(row.rect, RectInParent(children[k]));
            std::wstring text = TextOf(children[k]);
            for (wchar_t& c : text)
                if (c == L'\t' || c == L'\r' || c == L'\n') c = L' ';
            EXPECT_EQ(row.text, Narrow(text));

            // The real library, given that class and index, moves that control and no other.
            Activate({std::wstring(L"AddDialog ") + d.dialogClass,
                      L"AddControl " + Widen(row.cls) + L" " + std::to_wstring(row.index) + L" /X:7 /H:3"});
            HWND fresh = d.make(this);
            Rects expected = Snapshot(fresh);
            HWND twin = Descendants(fresh)[k];
            expected[twin] = Offset(expected[twin], 7, 0, 0, 3);
            Show(fresh);
            ExpectRects(expected);
            DestroyWindow(fresh);
            ASSERT_TRUE(host.Unload());
        }
        DestroyWindow(listed);
    }
}

TEST_F(SpyE2E, ListShowsTheScaleAndASkeleton) {
    HWND dialog = NestedDialog(this, Custom(L"QvSpyWide", 600, 220, L"Wide one"));
    Show(dialog);
    SpyRun run = RunSpy(L"list --class QvSpyWide");
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_NE(run.out.find("class QvSpyWide caption \"Wide one\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("client width 600: scale 604/532"), std::string::npos) << run.out;
    // Indented by depth, one line each, hidden ones said so.
    EXPECT_NE(run.out.find("\n      TEdit 1  "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"Inner panel\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("hidden\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nskeleton\nAddDialog QvSpyWide\n# AddControl TButton 1\n# AddControl TPanel 1\n"
                           "# AddControl TButton 2\n# AddControl TPanel 2\n# AddControl TEdit 1\n"
                           "# AddControl TEdit 2\n# AddControl TButton 3\n"),
              std::string::npos)
        << run.out;
}

// The skeleton never writes a line that formfit would cut: a class too long
// for the 63 characters of arguments gets a comment that says so.
TEST_F(SpyE2E, TheSkeletonSaysWhereAClassIsTooLongForALine) {
    std::wstring fits(63, L'F'), tooLong(64, L'L'), control(62, L'C');
    fits.replace(0, 4, L"QvFi");
    tooLong.replace(0, 4, L"QvTo");
    const struct {
        std::wstring dialogClass;
        std::string skeleton;
    } cases[] = {
        {fits, "\nskeleton\nAddDialog " + Narrow(fits) + "\n# (AddControl " + Narrow(control) +
                   " 1: the class is too long for a line: formfit reads 63 characters of arguments, not 64, and a cut "
                   "class never matches)\n# AddControl TButton 1\n"},
        {tooLong, "\nskeleton\n# (AddDialog " + Narrow(tooLong) +
                      ": the class is too long for a line: formfit reads 63 characters of arguments, not 64, and a cut "
                      "class never matches)\n# (AddControl "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.dialogClass));
        HWND dialog = Custom(c.dialogClass.c_str(), 300, 100);
        AddStandInControl(dialog, control.c_str(), 10, 10, 80, 24, L"long");
        AddStandInControl(dialog, L"TButton", 10, 40, 80, 24, L"OK");
        Show(dialog);
        SpyRun run = RunSpy(L"list --window " + HandleArg(dialog));
        ASSERT_EQ(run.exitCode, 0u) << run.err;
        EXPECT_NE(run.out.find(c.skeleton), std::string::npos) << run.out;
        DestroyWindow(dialog);
    }
}
