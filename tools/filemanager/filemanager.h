// The stand-in file manager's dialogs: its copy/move dialog, laid out like
// the real one with the window classes the dialog modifier expects, and plain
// dialogs of any class for tests. Every window is created hidden on the
// calling thread, which must be the thread that owns the main window (the
// user-interface thread the dialog modifier watches); show it with ShowWindow
// and pump that thread's messages.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The copy/move dialog's window classes.
extern const wchar_t kCopyMoveDialogClass[];  // "TInpComboDlg"
extern const wchar_t kButtonClass[];          // "TButton"
extern const wchar_t kComboBoxClass[];        // "TMyComboBox"
extern const wchar_t kCheckBoxClass[];        // "TMyCheckBox"
extern const wchar_t kOptionCheckBoxClass[];  // "TCheckBox"
extern const wchar_t kGroupBoxClass[];        // "TMyGroupBox"
extern const wchar_t kLabelClass[];           // "TStaticText", which no layout names

struct CopyMoveDialogOptions {
    int clientWidth = 532;  // the width the built-in layouts were made for
    // Whether the copy options are unfolded when the dialog is created:
    // -1 as ShowCopyOptions in the file named by COMMANDER_INI says (1:
    // unfolded), 0 folded, 1 unfolded.
    int unfolded = -1;
    // Folded options unfold this long after the dialog is first shown (the
    // option group's combo box, the dialog's third, appears then); 0: only
    // when UnfoldCopyOptions is called.
    UINT unfoldDelayMs = 150;
    bool withOptionGroup = true;  // false: a dialog without its option group
    const wchar_t* title = L"Copy";
};

// Enumeration order of the children (creation order), folded:
//   TStaticText; TMyComboBox 1 (target path); TButton 1 (browse, right of the
//   path); TMyCheckBox 1; TMyComboBox 2 (file type); TMyCheckBox 2, 3;
//   TButton 2 to 6 (the bottom row); TMyGroupBox holding TCheckBox 1 to 3,
//   and once unfolded its TMyComboBox (the dialog's third).
// Unfolded at creation, the option group with its combo box comes first, so
// the target path is the second TMyComboBox and the file type the third.
//
// Geometry (client width w, 532 by default; height 334): every control keeps
// at least 7 pixels from its parent's edges, none overlaps another and every
// text fits, before either built-in layout and after it at the width 532
// (the narrow one takes 116 pixels off the width). The bottom row's buttons
// are 64 wide and stand at the left (OK at 10, Cancel ending at 403): the row
// fits the narrow dialog as it is, and the standard layout's move of 113 to
// the right keeps it inside. The queue button is 84 wide; folded, it stands
// at 103, from where both layouts lift it, 20 narrower, above OK. With the
// options unfolded at creation (pinned open, where no layout lifts it) it
// heads the row, left of OK. The option group's check boxes are 250 wide and
// its combo box stands right of the first of them, so that both lose 114 in
// the narrow layout and still hold their texts.
HWND CreateCopyMoveDialog(HWND owner, const CopyMoveDialogOptions& options = CopyMoveDialogOptions());

// Unfolds the copy options now: the option group gets its combo box. Answers
// false when they are unfolded already or the dialog has no option group.
bool UnfoldCopyOptions(HWND dialog);
// Windows of the copy/move dialog by role.
HWND CopyMoveOptionGroup(HWND dialog);

// A top-level dialog of its own class (registered on first use), hidden, of
// the given client size, owned by `owner`. It records every message it
// receives (RecordedMessages) and answers every message from WM_APP on with
// EchoResult of its parameters.
HWND CreateCustomDialog(const wchar_t* className, HWND owner, int clientWidth, int clientHeight,
                        const wchar_t* title = L"");
// A child control of its own class (registered on first use) that paints
// itself by its class and its text.
HWND AddStandInControl(HWND parent, const wchar_t* className, int x, int y, int width, int height,
                       const wchar_t* text = L"", bool visible = true);

struct RecordedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Messages received by the custom dialogs, in order of arrival.
std::vector<RecordedMessage>& RecordedMessages();
LRESULT EchoResult(WPARAM wParam, LPARAM lParam);

// The part of a stand-in control's client area that its text is drawn in
// (clipped): inside a button's edges, a combo box's left of its arrow, a
// check box's right of its box, a group box's on its top line.
RECT StandInTextRect(HWND control);

// A window's rectangle in its parent's client coordinates (screen coordinates
// for a top-level window).
RECT RectInParent(HWND window);
// The `position`-th (1-based) descendant of `window` of `className`, in the
// child enumeration's order; null when there is none.
HWND NthDescendant(HWND window, const wchar_t* className, int position);
// All descendants of `window`, in the child enumeration's order.
std::vector<HWND> Descendants(HWND window);
std::wstring ClassOf(HWND window);
std::wstring TextOf(HWND window);

// A window's rectangle on the screen.
RECT WindowRectOf(HWND window);
// Writes what the screen shows in `rect` to a 24-bit BMP file; false when
// the file could not be written.
bool SaveScreenBitmap(const RECT& rect, const std::wstring& path);

// Writes the file manager's INI file into `folder` and answers its path:
// section Configuration with ShowCopyOptions=<showCopyOptions>, or without
// the key when showCopyOptions is negative.
std::wstring WriteFileManagerIni(const std::wstring& folder, int showCopyOptions);
