// All state of the dialog modifier: one record in static storage, alive from
// load to unload. The definition commands fill it; from activation on the
// definitions are frozen and only the run-time fields change.
#pragma once

#include <windows.h>

#include "../host/host_api.h"

enum {
    MAX_DIALOGS = 32,
    MAX_CONDITIONS = 4,        // the commands fill at most 3
    MAX_GROUPS = 16,           // the commands fill at most 15
    MAX_EDITS = 32,            // the commands fill at most 31
    CLASS_NAME_BYTES = 256,    // ANSI, terminator included
    TEXT_CHARS = 512,          // UTF-16, terminator included
    INI_PATH_CHARS = 260,
    POSITION_PATH_CHARS = 276,
    RESOLUTION_TEXT_BYTES = 16,
    REFERENCE_CLIENT_WIDTH = 532,  // offsets are given for a dialog this wide
};

enum DialogKind {
    DIALOG_COPYMOVE = 0,
    DIALOG_COPYMOVE_POST = 1,
    DIALOG_COPYMOVE_PINNED = 2,
    DIALOG_CUSTOM = 4,
};

enum DialogFlags {
    FLAG_SAVE_LEFT = 0x01,
    FLAG_SAVE_TOP = 0x02,
    FLAG_SAVE_WIDTH = 0x04,
    FLAG_SAVE_HEIGHT = 0x08,
    FLAG_SAVE_MASK = 0x0F,
    FLAG_NOSCALE = 0x10,
    FLAG_CENTER_H = 0x20,
    FLAG_CENTER_V = 0x40,
    FLAG_CENTER_ON_PARENT = 0x80,
};

enum ConditionType {
    COND_NONE = 0,
    COND_VISIBLE = 1,
    COND_HIDDEN = 2,
    COND_EXISTS = 3,
    COND_ABSENT = 4,
    COND_TEXT = 5,
};

struct DialogCondition {
    LONG onParent;  // 1: the test starts from the dialog's parent
    LONG index;     // 1-based Nth descendant of className; <= 0: the base window itself
    LONG type;      // ConditionType
    char className[CLASS_NAME_BYTES];
    wchar_t text[TEXT_CHARS];
};

struct ControlEdit {
    LONG index;  // 1-based position among the descendants of the group's class
    HWND window; // bound at show time
    LONG x, y, width, height;
    wchar_t text[TEXT_CHARS];
};

struct ControlGroup {
    LONG foundCount;
    char className[CLASS_NAME_BYTES];
    LONG editCount;
    ControlEdit edits[MAX_EDITS];
};

struct DialogDef {
    LONG kind;  // DialogKind
    LONG x, y, width, height;
    char className[CLASS_NAME_BYTES];
    wchar_t title[TEXT_CHARS];
    HWND waitWindow;
    LONG waitMs;
    LONG groupCount;
    LONG conditionCount;
    DWORD flags;
    DWORD layoutHash;
    DialogCondition conditions[MAX_CONDITIONS];
    ControlGroup groups[MAX_GROUPS];
};

// The state of one search for the Nth descendant window of a class.
struct ChildSearch {
    HWND found;
    char wantedClass[CLASS_NAME_BYTES];
    LONG wantedPosition;
    LONG count;
};

struct FormfitState {
    char kindClassNames[3][CLASS_NAME_BYTES];
    LONG dialogCount;  // before activation: index of the current DialogDef; after: the count
    LONG scaleReference;
    BYTE screenResDependent;
    BYTE restoreFromLastRes;
    BYTE noRestartToCreate;
    HostCallback hostCallback;
    HWND hostMainWindow;
    HHOOK hook;
    wchar_t fileManagerIni[INI_PATH_CHARS];
    HANDLE watcherThread;
    BYTE activated;
    HMODULE moduleHandle;
    ChildSearch childSearch;
    wchar_t positionFilePath[POSITION_PATH_CHARS];
    char resolutionText[RESOLUTION_TEXT_BYTES];
    LONG screenWidth;
    LONG screenHeight;
    DialogDef dialogs[MAX_DIALOGS];

    FormfitState();
};

// The one instance, defined in formfit_state.cpp.
extern FormfitState g_formfit;

// The lowest index below dialogCount whose definition has `kind`, or -1.
int FindDialogDefByKind(int kind);

// Process attach: remembers the library's module and the file manager's INI
// path (environment variable COMMANDER_INI; empty when missing or too long).
void FormfitAttach(HMODULE module);
