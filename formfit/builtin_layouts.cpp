#include "builtin_layouts.h"

#include "commands.h"
#include "definitions.h"

namespace {

struct BuiltInEdit {
    const char* className;
    LONG index, x, y, width, height;
};

const BuiltInEdit STANDARD_MAIN[] = {
    {"TButton", 3, 20, -74, -20, 0},  {"TButton", 2, 113, 0, 0, 0},   {"TButton", 4, 113, 0, 0, 0},
    {"TButton", 5, 113, 0, 0, 0},     {"TButton", 6, 113, 0, 0, 0},   {"TMyComboBox", 1, 0, 0, -3, 0},
    {"TButton", 1, -3, 1, 0, 0},
};
const BuiltInEdit STANDARD_PINNED[] = {
    {"TButton", 2, 113, 0, 0, 0}, {"TButton", 4, 113, 0, 0, 0},     {"TButton", 5, 113, 0, 0, 0},
    {"TButton", 6, 113, 0, 0, 0}, {"TMyComboBox", 2, 0, 0, -3, 0}, {"TButton", 1, -3, 1, 0, 0},
};

const BuiltInEdit NARROW_MAIN[] = {
    {"TButton", 3, -93, -74, -20, 0},     {"TButton", 2, 0, 0, 0, 0},
    {"TButton", 1, -116, 1, 0, 0},        {"TMyComboBox", 1, 0, 0, -116, 0},
    {"TMyComboBox", 2, 0, 0, -114, 0},    {"TMyCheckBox", 1, -111, 0, 0, 0},
    {"TMyCheckBox", 3, 0, 0, -101, 0},    {"TMyGroupBox", 1, 0, 0, -114, 0},
};
const BuiltInEdit NARROW_POST[] = {
    {"TMyComboBox", 1, 0, 0, -114, 0},
    {"TCheckBox", 1, 0, 0, -114, 0},
    {"TCheckBox", 2, 0, 0, -114, 0},
    {"TCheckBox", 3, 0, 0, -114, 0},
};
const BuiltInEdit NARROW_PINNED[] = {
    {"TMyComboBox", 2, 0, 0, -116, 0}, {"TMyComboBox", 1, 0, 0, -113, 0},
    {"TMyComboBox", 3, 0, 0, -113, 0}, {"TButton", 1, -116, 1, 0, 0},
    {"TMyGroupBox", 1, 0, 0, -113, 0}, {"TMyCheckBox", 1, -113, 0, 0, 0},
    {"TCheckBox", 1, 0, 0, -113, 0},   {"TCheckBox", 2, 0, 0, -113, 0},
    {"TCheckBox", 3, 0, 0, -113, 0},
};

template <int N>
void AddEdits(const BuiltInEdit (&edits)[N]) {
    for (const BuiltInEdit& e : edits) AddControlEdit(e.className, e.index, e.x, e.y, e.width, e.height, L"");
}

// A new definition of `kind`. The built-in layouts go only into an empty
// store and take at most three records, so there is always room.
DialogDef& NextDef(LONG kind) {
    DialogDef* def = BeginDefinition();
    def->kind = kind;
    lstrcpynA(def->className, KindClassName(kind), CLASS_NAME_BYTES);
    return *def;
}

// The copy/move dialog itself, applied only while its second button is
// visible.
DialogDef& StartCopyMoveDef() {
    DialogDef& def = NextDef(DIALOG_COPYMOVE);
    DialogCondition& condition = def.conditions[0];
    condition.onParent = 0;
    condition.index = 2;
    condition.type = COND_VISIBLE;
    lstrcpynA(condition.className, "TButton", CLASS_NAME_BYTES);
    def.conditionCount = 1;
    return def;
}

}  // namespace

void BuildStandardCopyMoveLayout() {
    StartCopyMoveDef();
    AddEdits(STANDARD_MAIN);
    NextDef(DIALOG_COPYMOVE_PINNED);
    AddEdits(STANDARD_PINNED);
}

void BuildNarrowCopyMoveLayout() {
    DialogDef& main = StartCopyMoveDef();
    main.x = 58;
    main.width = -116;
    AddEdits(NARROW_MAIN);
    NextDef(DIALOG_COPYMOVE_POST);
    AddEdits(NARROW_POST);
    DialogDef& pinned = NextDef(DIALOG_COPYMOVE_PINNED);
    pinned.x = 58;
    pinned.width = -116;
    AddEdits(NARROW_PINNED);
}
