// Passes on threads of their own meeting faults: a dialog destroyed while its
// delayed pass sleeps or while its follow-up polls, with another dialog of the
// same definition open beside it; and several dialogs shown close together,
// each pass with its own dialog and scale, the library unloaded while they
// are still pending.
#include "formfit_e2e_fixture.h"

namespace {

// The position file's sections other than Common, each with its four keys as
// they stand in the file (values not a whole number read as "bad").
struct Stored {
    std::wstring section;
    std::string left, top, width, height;
};

std::vector<Stored> StoredPositions(const std::wstring& path) {
    std::vector<wchar_t> names(4096, 0);
    GetPrivateProfileSectionNamesW(names.data(), (DWORD)names.size(), path.c_str());
    std::vector<Stored> stored;
    for (const wchar_t* p = names.data(); *p; p += lstrlenW(p) + 1) {
        if (lstrcmpiW(p, L"Common") == 0) continue;
        auto read = [&](const wchar_t* key) {
            wchar_t value[64] = {};
            GetPrivateProfileStringW(p, key, L"missing", value, 64, path.c_str());
            return Narrow(value);
        };
        stored.push_back({p, read(L"Left"), read(L"Top"), read(L"Width"), read(L"Height")});
    }
    return stored;
}

void ExpectStoredRect(const std::vector<Stored>& stored, const RECT& r) {
    for (const Stored& s : stored) {
        SCOPED_TRACE(Narrow(s.section));
        EXPECT_EQ(s.left, std::to_string(r.left));
        EXPECT_EQ(s.top, std::to_string(r.top));
        EXPECT_EQ(s.width, std::to_string(r.right - r.left));
        EXPECT_EQ(s.height, std::to_string(r.bottom - r.top));
    }
}

class PassesFaults : public FormfitE2E {
protected:
    std::wstring Positions() const { return folder + L"\\quorvel_formfit.pos"; }

    // Unloads: no pending pass may keep the library mapped.
    void UnloadAndWait() {
        ASSERT_TRUE(host.Unload());
        ASSERT_FALSE(LibraryMapped()) << "something still holds the library";
    }

    // The copy/move dialog with its options folded, unfolded only by hand.
    HWND FoldedCopyMove(int clientWidth) {
        CopyMoveDialogOptions options;
        options.clientWidth = clientWidth;
        options.unfolded = 0;
        options.unfoldDelayMs = 0;
        return CopyMoveDialog(options);
    }
};

TEST_F(PassesFaults, DialogDestroyedWhileItsDelayedPassSleeps) {
    Activate({L"AddDialog QvSleep Waited /WAIT:400 /SAVE:15 /X:40", L"AddControl TButton 1 /X:30"});
    HWND main = host.MainWindow();
    RECT mainBefore = WindowRect(main);
    HWND gone = Custom(L"QvSleep", 532, 150, L"Gone");
    AddStandInControl(gone, L"TButton", 10, 10, 80, 24, L"G");
    HWND kept = Custom(L"QvSleep", 532, 150, L"Kept");
    HWND keptButton = AddStandInControl(kept, L"TButton", 10, 10, 80, 24, L"K");
    Rects before = Snapshot(kept);
    ShowWindow(gone, SW_SHOWNOACTIVATE);
    ShowWindow(kept, SW_SHOWNOACTIVATE);
    DestroyWindow(gone);

    ASSERT_TRUE(PumpUntil([&] { return TextOf(kept) == L"Waited"; }));
    StandInHost::Pump(300);  // the other pass, had it gone astray, would have acted by now
    Rects expected = before;
    expected[kept] = Offset(before[kept], 40, 0, 0, 0);
    expected[keptButton] = Offset(before[keptButton], 30, 0, 0, 0);
    ExpectRects(expected);  // moved once, by its own pass only
    EXPECT_RECT(WindowRect(main), mainBefore);

    // Only the dialog that lived was remembered, as it stood.
    std::vector<Stored> stored = StoredPositions(Positions());
    EXPECT_EQ(stored.size(), 2u);  // the layout's section and this resolution's
    ExpectStoredRect(stored, WindowRect(kept));
    UnloadAndWait();
}

TEST_F(PassesFaults, DialogDestroyedWhileItsFollowUpPolls) {
    Activate({L"AddDialog DIALOG_COPYMOVE /SAVE:15", L"AddControl TButton 1 /X:10", L"AddDialog DIALOG_COPYMOVE_POST",
              L"AddControl TCheckBox 1 /W:-50", L"AddControl TMyComboBox 1 /W:-40"});
    HWND gone = FoldedCopyMove(532);
    HWND kept = FoldedCopyMove(532);
    ShowWindow(gone, SW_SHOWNOACTIVATE);
    ShowWindow(kept, SW_SHOWNOACTIVATE);
    StandInHost::Pump(150);  // both passes poll
    DestroyWindow(gone);
    StandInHost::Pump(150);

    ASSERT_TRUE(UnfoldCopyOptions(kept));
    HWND box = CopyMoveOptionGroup(kept);
    Rects expected = Snapshot(kept);
    HWND checkBox = NthDescendant(box, L"TCheckBox", 1);
    HWND comboBox = NthDescendant(box, L"TMyComboBox", 1);
    expected[checkBox] = Offset(expected[checkBox], 0, 0, -50, 0);
    expected[comboBox] = Offset(expected[comboBox], 0, 0, -40, 0);
    ASSERT_TRUE(PumpUntil([&] {
        RECT now = RectInParent(comboBox), wanted = expected[comboBox];
        return EqualRect(&now, &wanted) != FALSE;
    }));
    StandInHost::Pump(200);
    ExpectRects(expected);  // once, by its own pass

    std::vector<Stored> stored = StoredPositions(Positions());
    EXPECT_EQ(stored.size(), 2u);
    ExpectStoredRect(stored, WindowRect(kept));
    UnloadAndWait();  // the destroyed dialog's pass has ended too
}

// Two copy/move dialogs of different widths and a dialog with a wait, shown
// one right after the other; the library is unloaded while all three passes
// are pending. Each pass lays out its own dialog at its own scale, once;
// the library goes only after the last pass, and then nothing is changed.
TEST_F(PassesFaults, DialogsShownCloseTogetherEachGetTheirOwnPass) {
    Activate({L"AddDialog DIALOG_COPYMOVE", L"AddControl TButton 1 /X:10", L"AddDialog DIALOG_COPYMOVE_POST",
              L"AddControl TCheckBox 1 /W:-114", L"AddDialog QvLater Later /WAIT:400",
              L"AddControl TButton 1 /X:50"});
    struct Shown {
        HWND dialog;
        int scale;  // for its client width
        Rects before;
    };
    Shown wide = {FoldedCopyMove(600), 604, {}};
    Shown plain = {FoldedCopyMove(532), 532, {}};
    Shown later = {Custom(L"QvLater", 700, 150, L"Plain"), 712, {}};
    HWND laterButton = AddStandInControl(later.dialog, L"TButton", 10, 10, 80, 24, L"L");
    for (Shown* s : {&wide, &later, &plain}) {
        s->before = Snapshot(s->dialog);
        ShowWindow(s->dialog, SW_SHOWNOACTIVATE);
    }

    // The narrow dialog unfolds first, the wide one after it.
    Rects expected;
    for (Shown* s : {&plain, &wide}) {
        ASSERT_TRUE(UnfoldCopyOptions(s->dialog));
        Rects now = Snapshot(s->dialog);
        HWND button = NthDescendant(s->dialog, L"TButton", 1);
        now[button] = Offset(s->before[button], Scaled(s->scale, 10), 0, 0, 0);
        HWND checkBox = NthDescendant(CopyMoveOptionGroup(s->dialog), L"TCheckBox", 1);
        now[checkBox] = Offset(now[checkBox], 0, 0, Scaled(s->scale, -114), 0);
        ASSERT_TRUE(PumpUntil([&] {
            RECT r = RectInParent(checkBox), wanted = now[checkBox];
            return EqualRect(&r, &wanted) != FALSE;
        }));
        expected.insert(now.begin(), now.end());
    }
    ASSERT_TRUE(PumpUntil([&] { return TextOf(later.dialog) == L"Later"; }));
    Rects laterExpected = later.before;
    laterExpected[laterButton] = Offset(later.before[laterButton], Scaled(later.scale, 50), 0, 0, 0);
    expected.insert(laterExpected.begin(), laterExpected.end());

    ExpectRects(expected);
    ASSERT_TRUE(host.Unload());
    EXPECT_FALSE(LibraryMapped());

    // No hook is left: new dialogs of both kinds stay as they are.
    HWND after = FoldedCopyMove(532);
    HWND afterLater = Custom(L"QvLater", 532, 150, L"Plain");
    Rects untouched = Snapshot(after);
    Rects untouchedLater = Snapshot(afterLater);
    Show(after);
    Show(afterLater, 600);
    ASSERT_TRUE(UnfoldCopyOptions(after));
    untouched = Snapshot(after);
    StandInHost::Pump(200);
    ExpectRects(untouched);
    ExpectRects(untouchedLater);
    EXPECT_EQ(TextOf(afterLater), L"Plain");
}

}  // namespace
