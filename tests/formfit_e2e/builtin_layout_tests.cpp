// The built-in copy/move layouts on the stand-in copy/move dialog: every
// moved control against its offsets scaled for the dialog's client width, the
// follow-up inside the option group, and the pinned variant chosen by the file
// manager's ShowCopyOptions.
#include "formfit_e2e_fixture.h"

namespace {

struct Edit {
    const wchar_t* cls;
    int index, dx, dy, dw, dh;
};
struct Layout {
    int dx, dy, dw, dh;  // the dialog's (or the option group's) own offsets
    std::vector<Edit> edits;
};

const Layout kStandard = {0, 0, 0, 0,
                          {{L"TButton", 3, 20, -74, -20, 0},
                           {L"TButton", 2, 113, 0, 0, 0},
                           {L"TButton", 4, 113, 0, 0, 0},
                           {L"TButton", 5, 113, 0, 0, 0},
                           {L"TButton", 6, 113, 0, 0, 0},
                           {L"TMyComboBox", 1, 0, 0, -3, 0},
                           {L"TButton", 1, -3, 1, 0, 0}}};
const Layout kStandardPinned = {0, 0, 0, 0,
                                {{L"TButton", 2, 113, 0, 0, 0},
                                 {L"TButton", 4, 113, 0, 0, 0},
                                 {L"TButton", 5, 113, 0, 0, 0},
                                 {L"TButton", 6, 113, 0, 0, 0},
                                 {L"TMyComboBox", 2, 0, 0, -3, 0},
                                 {L"TButton", 1, -3, 1, 0, 0}}};
const Layout kNarrow = {58, 0, -116, 0,
                        {{L"TButton", 3, -93, -74, -20, 0},
                         {L"TButton", 1, -116, 1, 0, 0},
                         {L"TMyComboBox", 1, 0, 0, -116, 0},
                         {L"TMyComboBox", 2, 0, 0, -114, 0},
                         {L"TMyCheckBox", 1, -111, 0, 0, 0},
                         {L"TMyCheckBox", 3, 0, 0, -101, 0},
                         {L"TMyGroupBox", 1, 0, 0, -114, 0}}};
const Layout kNarrowFollowUp = {0, 0, 0, 0,
                                {{L"TMyComboBox", 1, 0, 0, -114, 0},
                                 {L"TCheckBox", 1, 0, 0, -114, 0},
                                 {L"TCheckBox", 2, 0, 0, -114, 0},
                                 {L"TCheckBox", 3, 0, 0, -114, 0}}};
const Layout kNarrowPinned = {58, 0, -116, 0,
                              {{L"TMyComboBox", 2, 0, 0, -116, 0},
                               {L"TMyComboBox", 1, 0, 0, -113, 0},
                               {L"TMyComboBox", 3, 0, 0, -113, 0},
                               {L"TButton", 1, -116, 1, 0, 0},
                               {L"TMyGroupBox", 1, 0, 0, -113, 0},
                               {L"TMyCheckBox", 1, -113, 0, 0, 0},
                               {L"TCheckBox", 1, 0, 0, -113, 0},
                               {L"TCheckBox", 2, 0, 0, -113, 0},
                               {L"TCheckBox", 3, 0, 0, -113, 0}}};

// Client widths and the scale numerator each one gets.
const struct {
    int width, scale;
} kWidths[] = {{532, 532}, {600, 604}, {480, 480}};

// Adds a layout's scaled offsets to the expected rectangles: its edits name
// descendants of `container`, its own offsets move `container`.
void Apply(Rects& expected, HWND container, const Layout& layout, int s) {
    for (const Edit& e : layout.edits) {
        HWND control = NthDescendant(container, e.cls, e.index);
        ASSERT_NE(control, nullptr) << Narrow(e.cls) << " " << e.index;
        expected[control] = Offset(expected[control], Scaled(s, e.dx), Scaled(s, e.dy), Scaled(s, e.dw), Scaled(s, e.dh));
    }
    if (layout.dx || layout.dy || layout.dw || layout.dh)
        expected[container] = Offset(expected[container], Scaled(s, layout.dx), Scaled(s, layout.dy),
                                     Scaled(s, layout.dw), Scaled(s, layout.dh));
}

}  // namespace

class BuiltInLayoutE2E : public FormfitE2E {
protected:
    // The copy/move dialog with its options folded: the main layout on show,
    // then, once the options unfold, the follow-up layout (if any) inside the
    // option group, once.
    void CheckFolded(int width, int s, const Layout& layout, const Layout* followUp) {
        SCOPED_TRACE(::testing::Message() << "client width " << width);
        CopyMoveDialogOptions options;
        options.clientWidth = width;
        options.unfolded = 0;
        options.unfoldDelayMs = 0;  // unfolded below, by hand
        HWND dialog = CopyMoveDialog(options);
        Rects expected = Snapshot(dialog);
        Show(dialog);
        Apply(expected, dialog, layout, s);
        ExpectRects(expected);  // nothing of the follow-up before the options unfold

        ASSERT_TRUE(UnfoldCopyOptions(dialog));
        HWND box = CopyMoveOptionGroup(dialog);
        expected = Snapshot(dialog);  // the new combo box as it was created
        if (!followUp) {
            StandInHost::Pump(300);
            ExpectRects(expected);
            return;
        }
        Apply(expected, box, *followUp, s);
        HWND lastCheckBox = NthDescendant(box, L"TCheckBox", 3);
        RECT wanted = expected[lastCheckBox];
        ASSERT_TRUE(PumpUntil([&] {
            RECT now = RectInParent(lastCheckBox);
            return EqualRect(&now, &wanted) != FALSE;
        }));
        ExpectRects(expected);

        // Once applied, the follow-up is over: later changes are left alone.
        AddStandInControl(box, L"TMyComboBox", 240, 60, 100, 22, L"Later");
        expected = Snapshot(dialog);
        StandInHost::Pump(300);
        ExpectRects(expected);
    }

    void CheckUnfolded(int width, int s, const Layout& pinned) {
        SCOPED_TRACE(::testing::Message() << "client width " << width);
        CopyMoveDialogOptions options;
        options.clientWidth = width;
        options.unfolded = 1;
        HWND dialog = CopyMoveDialog(options);
        Rects expected = Snapshot(dialog);
        Show(dialog, 300);
        Apply(expected, dialog, pinned, s);
        ExpectRects(expected);
    }
};

TEST_F(BuiltInLayoutE2E, StandardLayoutScaledToTheClientWidth) {
    Activate({});
    for (const auto& w : kWidths) CheckFolded(w.width, w.scale, kStandard, nullptr);
}

TEST_F(BuiltInLayoutE2E, NarrowLayoutWithItsFollowUpInsideTheOptionGroup) {
    Activate({}, L"/narrow");
    for (const auto& w : kWidths) CheckFolded(w.width, w.scale, kNarrow, &kNarrowFollowUp);
}

TEST_F(BuiltInLayoutE2E, PinnedVariantsWhileTheCopyOptionsAreShown) {
    UseFileManagerIni(1);
    Activate({});
    for (const auto& w : kWidths) CheckUnfolded(w.width, w.scale, kStandardPinned);
    ASSERT_TRUE(host.Unload());
    Activate({}, L"/NARROW");
    for (const auto& w : kWidths) CheckUnfolded(w.width, w.scale, kNarrowPinned);
}

TEST_F(BuiltInLayoutE2E, ShowCopyOptionsOtherThanOneTakesTheNormalPath) {
    // A missing variable, a missing key, 0 and 2 all mean folded options.
    const int settings[] = {-2, -1, 0, 2};
    for (int setting : settings) {
        SCOPED_TRACE(::testing::Message() << "ShowCopyOptions " << setting);
        if (setting == -2)
            SetEnvironmentVariableW(L"COMMANDER_INI", nullptr);
        else
            UseFileManagerIni(setting);
        Activate({}, L"/NARROW");
        CheckFolded(532, 532, kNarrow, &kNarrowFollowUp);
        ASSERT_TRUE(host.Unload());
    }
}

TEST_F(BuiltInLayoutE2E, PinnedOptionsWithoutPinnedDefinitionLeaveTheDialogAlone) {
    UseFileManagerIni(1);
    Activate({L"AddDialog DIALOG_COPYMOVE", L"AddControl TButton 1 /X:10", L"AddControl TMyComboBox 1 /W:-30"});
    CopyMoveDialogOptions options;
    options.unfolded = 1;
    HWND dialog = CopyMoveDialog(options);
    Rects before = Snapshot(dialog);
    Show(dialog, 300);
    ExpectRects(before);
}

TEST_F(BuiltInLayoutE2E, ShownTwiceGetsTheOffsetsTwice) {
    Activate({});
    CopyMoveDialogOptions options;
    options.unfolded = 0;
    options.unfoldDelayMs = 0;
    HWND dialog = CopyMoveDialog(options);
    Rects expected = Snapshot(dialog);
    Show(dialog);
    Hide(dialog);
    Show(dialog);
    Apply(expected, dialog, kStandard, 532);
    Apply(expected, dialog, kStandard, 532);
    ExpectRects(expected);
}
