#include "activation.h"

#include "../host/host_ops.h"
#include "commands.h"
#include "formfit_state.h"
#include "position_memory.h"
#include "watcher.h"

namespace {

struct BuiltInEdit {
    const char* className;
    LONG index, x, y, width, height;
};

void AddEdits(const BuiltInEdit* edits, int count) {
    for (int i = 0; i < count; ++i) {
        const BuiltInEdit& e = edits[i];
        AddControlEdit(e.className, e.index, e.x, e.y, e.width, e.height, L"");
    }
}

// The copy/move dialog itself, applied only while its second button is
// visible.
DialogDef& StartCopyMoveDef() {
    DialogDef& def = g_formfit.dialogs[g_formfit.dialogCount];
    def.kind = DIALOG_COPYMOVE;
    lstrcpynA(def.className, g_formfit.kindClassNames[DIALOG_COPYMOVE], CLASS_NAME_BYTES);
    DialogCondition& condition = def.conditions[0];
    condition.onParent = 0;
    condition.index = 2;
    condition.type = COND_VISIBLE;
    lstrcpynA(condition.className, "TButton", CLASS_NAME_BYTES);
    def.conditionCount = 1;
    return def;
}

DialogDef& NextDef(LONG kind) {
    DialogDef& def = g_formfit.dialogs[++g_formfit.dialogCount];
    def.kind = kind;
    return def;
}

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
int CountOf(const BuiltInEdit (&)[N]) {
    return N;
}

bool WantsNarrow(const wchar_t* args) {
    bool narrow = false;
    HostTokenReader<64> reader(g_formfit.hostCallback, args);
    while (int result = reader.Next()) {
        if (result == HOST_ARG_SWITCH && lstrcmpiW(reader.token, L"/NARROW") == 0) narrow = true;
    }
    return narrow;
}

void BuildPositionFilePath() {
    wchar_t modulePath[MAX_PATH + 1];
    DWORD length = GetModuleFileNameW(g_formfit.moduleHandle, modulePath, MAX_PATH);
    modulePath[MAX_PATH] = 0;
    if (length == 0) {
        // Without our own path there is no place to remember positions.
        g_formfit.positionFilePath[0] = 0;
        return;
    }
    if (length < MAX_PATH) modulePath[length] = 0;
    PositionPathFromModulePath(modulePath, g_formfit.positionFilePath, POSITION_PATH_CHARS);
}

}  // namespace

void BuildStandardCopyMoveLayout() {
    StartCopyMoveDef();
    AddEdits(STANDARD_MAIN, CountOf(STANDARD_MAIN));
    NextDef(DIALOG_COPYMOVE_PINNED);
    AddEdits(STANDARD_PINNED, CountOf(STANDARD_PINNED));
}

void BuildNarrowCopyMoveLayout() {
    DialogDef& main = StartCopyMoveDef();
    main.x = 58;
    main.width = -116;
    AddEdits(NARROW_MAIN, CountOf(NARROW_MAIN));
    NextDef(DIALOG_COPYMOVE_POST);
    AddEdits(NARROW_POST, CountOf(NARROW_POST));
    DialogDef& pinned = NextDef(DIALOG_COPYMOVE_PINNED);
    pinned.x = 58;
    pinned.width = -116;
    AddEdits(NARROW_PINNED, CountOf(NARROW_PINNED));
}

bool PositionPathFromModulePath(const wchar_t* modulePath, wchar_t* out, int outChars) {
    static const wchar_t EXTENSION[] = L".pos";
    const int extensionChars = 4;
    if (outChars > 0) out[0] = 0;
    if (!modulePath) return false;

    // Only a '.' inside the file name starts its extension: a '.' in a
    // folder name must not cut the path there.
    int length = lstrlenW(modulePath);
    int nameStart = 0;
    for (int i = 0; i < length; ++i) {
        if (modulePath[i] == L'\\' || modulePath[i] == L'/') nameStart = i + 1;
    }
    int stem = length;
    for (int i = length - 1; i >= nameStart; --i) {
        if (modulePath[i] == L'.') {
            stem = i;
            break;
        }
    }
    if (stem + extensionChars + 1 > outChars) return false;
    for (int i = 0; i < stem; ++i) out[i] = modulePath[i];
    for (int i = 0; i <= extensionChars; ++i) out[stem + i] = EXTENSION[i];
    return true;
}

void ReadCommonSettings() {
    static const wchar_t* const KEYS[3] = {L"ScreenResDependent", L"RestoreFromLastRes", L"NoRestartToCreate"};
    const wchar_t* path = g_formfit.positionFilePath;
    int values[3];
    for (int i = 0; i < 3; ++i) {
        values[i] = path[0] ? (int)GetPrivateProfileIntW(L"Common", KEYS[i], -1, path) : -1;
    }
    for (int i = 0; i < 3; ++i) {
        if (values[i] != -1) continue;
        if (path[0]) WritePrivateProfileStringW(L"Common", KEYS[i], L"1", path);
        values[i] = 1;
    }
    g_formfit.screenResDependent = values[0] == 1 ? 1 : 0;
    g_formfit.restoreFromLastRes = values[1] == 1 ? 1 : 0;
    g_formfit.noRestartToCreate = values[2] == 1 ? 1 : 0;
}

int __stdcall ModifyDialogs(HostCall* call) {
    if (g_formfit.activated) return 0;
    ++g_formfit.dialogCount;

    if (g_formfit.dialogCount == 0) {
        if (WantsNarrow(call ? call->args : 0)) {
            BuildNarrowCopyMoveLayout();
        } else {
            BuildStandardCopyMoveLayout();
        }
        ++g_formfit.dialogCount;
    } else {
        BuildPositionFilePath();
        UpdateResolutionText();
        bool anySaved = false;
        for (int i = 0; i < g_formfit.dialogCount && i < MAX_DIALOGS; ++i) {
            DialogDef& def = g_formfit.dialogs[i];
            if (def.flags & FLAG_SAVE_MASK) {
                def.layoutHash = ComputeLayoutHash(def);
                anySaved = true;
            } else {
                def.layoutHash = 0;
            }
        }
        if (anySaved) ReadCommonSettings();
    }

    g_formfit.activated = 1;
    StartWatcher();
    return 0;
}
