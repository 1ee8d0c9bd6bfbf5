// The dialog definitions: what the script's AddDialog, AddControl and
// AddCondition lines describe, or the built-in copy/move layout. Only a
// store: the commands and the end of the definition phase write it; from
// then on it is frozen and only read.
#pragma once

#include <windows.h>

enum {
    MAX_DIALOGS = 32,
    MAX_CONDITIONS = 4,        // the commands fill at most 3
    MAX_GROUPS = 16,           // the commands fill at most 15
    MAX_EDITS = 32,            // the commands fill at most 31
    CLASS_NAME_BYTES = 256,    // ANSI, terminator included
    TEXT_CHARS = 512,          // UTF-16, terminator included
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
    LONG x, y, width, height;
    wchar_t text[TEXT_CHARS];
};

struct ControlGroup {
    char className[CLASS_NAME_BYTES];
    LONG editCount;
    ControlEdit edits[MAX_EDITS];
};

struct DialogDef {
    LONG kind;  // DialogKind
    LONG x, y, width, height;
    char className[CLASS_NAME_BYTES];
    wchar_t title[TEXT_CHARS];
    LONG waitMs;
    LONG groupCount;
    LONG conditionCount;
    DWORD flags;
    DWORD layoutHash;  // set when the definitions are frozen; 0 without /SAVE
    DialogCondition conditions[MAX_CONDITIONS];
    ControlGroup groups[MAX_GROUPS];
};

// The filled parts of a definition, never more than its arrays hold.
LONG GroupCountOf(const DialogDef& def);
LONG EditCountOf(const ControlGroup& group);
LONG ConditionCountOf(const DialogDef& def);

// Definitions stored so far; after freezing, all of them.
int DefinitionCount();
// 0 <= index < DefinitionCount().
const DialogDef& DefinitionAt(int index);
bool DefinitionsFrozen();
// The lowest index whose definition has `kind`, or -1.
int FindDialogDefByKind(int kind);

// Writing, before the freeze only. A new definition in the next free record,
// or null when all are taken (or the definitions are frozen).
DialogDef* BeginDefinition();
// The definition that AddControl and AddCondition add to: the last one
// begun, or null when none was.
DialogDef* DefinitionBeingWritten();

// Any stored definition, writable until the freeze (null after it, or for
// an index outside the store): the end of the definition phase completes
// each one.
DialogDef* DefinitionToFinish(int index);
// From now on the store is only read.
void FreezeDefinitions();

// White-box tests and tools: back to the state at load.
void ResetDefinitions();
