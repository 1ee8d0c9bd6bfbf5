// The file manager's window classes and counts that formfit knows by name:
// its copy/move dialog, the option group inside it where the follow-up works,
// and the combo boxes whose third one shows that the copy options unfolded.
#pragma once

#include <windows.h>

const char kCopyMoveDialogClassName[] = "TInpComboDlg";
const char kOptionGroupClassName[] = "TMyGroupBox";
const char kComboBoxClassName[] = "TMyComboBox";
// The unfolded copy options bring the dialog's third combo box.
const LONG kUnfoldedComboBoxes = 3;
