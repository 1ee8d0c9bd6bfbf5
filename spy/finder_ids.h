// The finder window's resource template and its controls, shared by the
// resource script, the finder's code and the programs that drive it.
#pragma once

#define IDD_FINDER 100
// The window class of the outline's bars, top-most windows of the finder's own.
#define FINDER_OUTLINE_CLASS L"QuorvelFormfitSpyOutline"

#define IDC_FINDER_CROSSHAIR 1001
#define IDC_FINDER_HINT 1002
#define IDC_FINDER_DIALOG_CLASS 1010
#define IDC_FINDER_DIALOG_TITLE 1011
#define IDC_FINDER_DIALOG_NAMED 1012
#define IDC_FINDER_DIALOG_SCALE 1013
#define IDC_FINDER_CONTROL_CLASS 1020
#define IDC_FINDER_CONTROL_INDEX 1021
#define IDC_FINDER_CONTROL_IN_PARENT 1022
#define IDC_FINDER_CONTROL_ON_SCREEN 1023
#define IDC_FINDER_CONTROL_TEXT 1024
#define IDC_FINDER_CONTROL_VISIBLE 1025
#define IDC_FINDER_LINES 1030
#define IDC_FINDER_COPY 1031
#define IDC_FINDER_STATUS 1032
