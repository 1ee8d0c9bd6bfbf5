// The built-in copy/move layouts as a user sees them on the stand-in dialog
// at the width they were made for: after each of them, with the options
// folded (and then unfolded) or pinned open, every visible control keeps
// clear of its parent's edges, no two controls of the same parent overlap,
// and every text fits the room its control draws it in. The dialog as the
// file manager shows it, before any layout, is held to the same rules.
#include "formfit_e2e_fixture.h"

namespace {

// Pixels between a control and the edges of its parent's client area.
const int kMargin = 6;

struct Look {
    const char* name;
    const wchar_t* modifyArgs;  // null: no layout, the dialog as the file manager shows it
    int showCopyOptions;        // 1: the options are pinned open at creation
    bool followUp;              // a pass inside the option group comes once the options unfold
    int clientWidth;            // the dialog's client width afterwards
};

const Look kLooks[] = {
    {"as shown, folded", nullptr, 0, false, 532},
    {"as shown, pinned", nullptr, 1, false, 532},
    {"standard", L"", 0, false, 532},
    {"standard, pinned", L"", 1, false, 532},
    {"narrow", L"/NARROW", 0, true, 416},
    {"narrow, pinned", L"/narrow", 1, false, 416},
};

std::vector<HWND> VisibleChildren(HWND parent) {
    std::vector<HWND> children;
    for (HWND child : Descendants(parent))
        if (GetParent(child) == parent && (GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) children.push_back(child);
    return children;
}

std::string Name(HWND window) { return Narrow(ClassOf(window) + L" \"" + TextOf(window) + L"\""); }

// Every visible child of `parent` inside its client area by kMargin, apart
// from its siblings, with its text inside its room; then the same within
// each child.
void ExpectTidy(HWND parent) {
    RECT client;
    GetClientRect(parent, &client);
    std::vector<HWND> children = VisibleChildren(parent);
    for (size_t i = 0; i < children.size(); ++i) {
        HWND child = children[i];
        RECT r = RectInParent(child);
        EXPECT_TRUE(r.left >= kMargin && r.top >= kMargin && r.right <= client.right - kMargin &&
                    r.bottom <= client.bottom - kMargin)
            << Name(child) << " at " << Describe(r) << " in " << Name(parent) << " of client " << client.right << "x"
            << client.bottom;
        for (size_t j = i + 1; j < children.size(); ++j) {
            RECT other = RectInParent(children[j]), common;
            EXPECT_FALSE(IntersectRect(&common, &r, &other))
                << Name(child) << " at " << Describe(r) << " overlaps " << Name(children[j]) << " at " << Describe(other);
        }
        std::wstring text = TextOf(child);
        if (!text.empty()) {
            HDC dc = GetDC(child);
            HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
            SIZE extent = {0, 0};
            GetTextExtentPoint32W(dc, text.c_str(), (int)text.size(), &extent);
            SelectObject(dc, old);
            ReleaseDC(child, dc);
            RECT room = StandInTextRect(child);
            EXPECT_TRUE(extent.cx <= room.right - room.left && extent.cy <= room.bottom - room.top)
                << Name(child) << ": text " << extent.cx << "x" << extent.cy << " in a room of "
                << room.right - room.left << "x" << room.bottom - room.top;
        }
        ExpectTidy(child);
    }
}

}  // namespace

TEST_F(FormfitE2E, BuiltInLayoutsKeepTheCopyMoveDialogTidy) {
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        UseFileManagerIni(look.showCopyOptions);
        if (look.modifyArgs) Activate({}, look.modifyArgs);
        CopyMoveDialogOptions options;  // the width the layouts were made for; folded or not as the INI says
        options.unfoldDelayMs = 0;      // unfolded below, by hand
        HWND dialog = CopyMoveDialog(options);
        Rects before = Snapshot(dialog);
        Show(dialog, 300);
        if (!look.showCopyOptions) {
            ASSERT_TRUE(UnfoldCopyOptions(dialog));
            HWND combo = NthDescendant(CopyMoveOptionGroup(dialog), L"TMyComboBox", 1);
            RECT created = RectInParent(combo);
            if (look.followUp) {
                EXPECT_TRUE(PumpUntil([&] {
                    RECT now = RectInParent(combo);
                    return EqualRect(&now, &created) == FALSE;
                })) << "the follow-up pass did not come";
            } else {
                StandInHost::Pump(300);
            }
        }
        RECT client;
        GetClientRect(dialog, &client);
        EXPECT_EQ(look.clientWidth, client.right);
        bool moved = false;
        for (const auto& entry : before) {
            RECT now = RectInParent(entry.first);
            if (!EqualRect(&now, &entry.second)) moved = true;
        }
        EXPECT_EQ(look.modifyArgs != nullptr, moved) << "whether the layout moved anything";
        ExpectTidy(dialog);
        DestroyWindow(dialog);
        if (look.modifyArgs) {
            ASSERT_TRUE(host.Unload());
        }
    }
}
