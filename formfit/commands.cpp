#include "commands.h"

#include "../host/host_ops.h"
#include "host_link.h"

namespace {

const int CONVERT_BYTES = 1024;

void Refuse(const wchar_t* text) { HostMessage(HostLinkCallback(), HOST_MESSAGE_ERROR, text); }

const wchar_t NO_DIALOG[] = L"No dialogs was defined! Please set one with AddDialog!";

// Script text to an ANSI class name, cut so that it fits CLASS_NAME_BYTES.
void ClassNameFromText(const wchar_t* text, char* out) {
    char converted[CONVERT_BYTES];
    converted[0] = 0;
    if (!WideCharToMultiByte(CP_ACP, 0, text, -1, converted, CONVERT_BYTES, 0, 0)) converted[0] = 0;
    converted[CONVERT_BYTES - 1] = 0;
    lstrcpynA(out, converted, CLASS_NAME_BYTES);
}

// Stores the value of an offset switch into its field; answers false for
// any other switch.
bool StoreOffset(ControlEdit& offsets, const SwitchReading& reading) {
    if (!reading.rule) return false;
    switch (reading.rule->id) {
        case SWITCH_X: offsets.x = reading.value; return true;
        case SWITCH_Y: offsets.y = reading.value; return true;
        case SWITCH_W: offsets.width = reading.value; return true;
        case SWITCH_H: offsets.height = reading.value; return true;
        default: return false;
    }
}

}  // namespace

DWORD DialogFlagsOf(const SwitchReading& reading) {
    if (!reading.rule) return 0;
    DWORD flags = 0;
    switch (reading.rule->id) {
        case SWITCH_SAVE:
            flags = (DWORD)reading.value;  // unmasked: higher bits land on the other flags
            break;
        case SWITCH_CENTER:
            if (reading.value & 1) flags |= FLAG_CENTER_H;
            if (reading.value & 2) flags |= FLAG_CENTER_V;
            if (reading.value & 4) flags |= FLAG_CENTER_ON_PARENT;
            break;
        case SWITCH_NOSCALE: flags = FLAG_NOSCALE; break;
        default: break;
    }
    return flags;
}

int ParseOffsetSwitch(ControlEdit& offsets, const wchar_t* token) {
    if (!HasOffsetShape(token)) return 0;
    StoreOffset(offsets, ReadSwitch(COMMAND_ADD_CONTROL, token));
    return 1;
}

bool ModifyDialogsWantsNarrow(const wchar_t* args) {
    bool narrow = false;
    HostTokenReader<ARG_BUFFER_CHARS> reader(HostLinkCallback(), args);
    while (int result = reader.Next()) {
        if (result != HOST_ARG_SWITCH) continue;
        const SwitchRule* rule = ReadSwitch(COMMAND_MODIFY_DIALOGS, reader.token).rule;
        if (rule && rule->id == SWITCH_NARROW) narrow = true;
    }
    return narrow;
}

void AddControlEdit(const char* className, LONG index, LONG x, LONG y, LONG width, LONG height,
                    const wchar_t* text) {
    DialogDef* current = DefinitionBeingWritten();
    if (!current) return;
    DialogDef& def = *current;
    bool hasText = text && text[0];

    ControlGroup* group = 0;
    for (LONG g = 0; g < GroupCountOf(def); ++g) {
        if (lstrcmpiA(def.groups[g].className, className) == 0) {
            group = &def.groups[g];
            break;
        }
    }
    if (!group) {
        // The callers test the limits; this only keeps the arrays whole.
        if (def.groupCount >= MAX_GROUPS) return;
        group = &def.groups[def.groupCount++];
        lstrcpynA(group->className, className, CLASS_NAME_BYTES);
    }

    ControlEdit* edit = 0;
    for (LONG e = 0; e < EditCountOf(*group); ++e) {
        if (group->edits[e].index == index) {
            edit = &group->edits[e];
            break;
        }
    }
    if (!edit) {
        if (group->editCount >= MAX_EDITS) return;
        edit = &group->edits[group->editCount++];
        edit->index = index;
    }
    edit->x = x;
    edit->y = y;
    edit->width = width;
    edit->height = height;
    if (hasText) lstrcpynW(edit->text, text, TEXT_CHARS);
}

int __stdcall AddDialog(HostCall* call) {
    if (DefinitionsFrozen()) return 0;
    DialogDef* begun = BeginDefinition();
    if (!begun) {
        Refuse(L"Maximum dialogs count is reached!");
        return 0;
    }
    DialogDef& def = *begun;

    LONG kind = DIALOG_COPYMOVE;
    LONG wait = 0;
    DWORD flags = 0;
    ControlEdit offsets;
    ZeroMemory(&offsets, sizeof(offsets));
    char className[CLASS_NAME_BYTES];
    className[0] = 0;

    HostTokenReader<ARG_BUFFER_CHARS> reader(HostLinkCallback(), call ? call->args : 0);
    while (int result = reader.Next()) {
        const wchar_t* token = reader.token;
        if (result == HOST_ARG_SWITCH) {
            SwitchReading reading = ReadSwitch(COMMAND_ADD_DIALOG, token);
            if (StoreOffset(offsets, reading) || !reading.rule) continue;
            flags |= DialogFlagsOf(reading);
            if (reading.rule->id == SWITCH_WAIT) wait = reading.value;
        } else if (reader.position == 0) {
            kind = KindNamed(token);
            if (kind == DIALOG_CUSTOM) ClassNameFromText(token, className);
        } else if (reader.position == 1) {
            lstrcpynW(def.title, token, TEXT_CHARS);
        }
    }

    def.kind = kind;
    def.x = offsets.x;
    def.y = offsets.y;
    def.width = offsets.width;
    def.height = offsets.height;
    def.waitMs = wait;
    def.flags = flags;
    if (kind == DIALOG_CUSTOM) {
        lstrcpynA(def.className, className, CLASS_NAME_BYTES);
    } else {
        lstrcpynA(def.className, KindClassName(kind), CLASS_NAME_BYTES);
    }
    return 0;
}

int __stdcall AddControl(HostCall* call) {
    if (DefinitionsFrozen()) return 0;
    DialogDef* current = DefinitionBeingWritten();
    if (!current) {
        Refuse(NO_DIALOG);
        return 0;
    }
    DialogDef& def = *current;
    bool full = def.groupCount >= MAX_GROUPS - 1;
    for (LONG g = 0; !full && g < GroupCountOf(def); ++g) {
        if (def.groups[g].editCount >= MAX_EDITS - 1) full = true;
    }
    if (full) {
        Refuse(L"Maximum controls count for this dialog is reached!");
        return 0;
    }

    ControlEdit offsets;
    ZeroMemory(&offsets, sizeof(offsets));
    char className[CLASS_NAME_BYTES];
    className[0] = 0;

    HostTokenReader<ARG_BUFFER_CHARS> reader(HostLinkCallback(), call ? call->args : 0);
    while (int result = reader.Next()) {
        const wchar_t* token = reader.token;
        if (result == HOST_ARG_SWITCH) {
            // /QUEUEBTN is read and changes nothing.
            StoreOffset(offsets, ReadSwitch(COMMAND_ADD_CONTROL, token));
        } else if (reader.position == 0) {
            ClassNameFromText(token, className);
        } else if (reader.position == 1) {
            offsets.index = ParseInt(token);
        } else if (reader.position == 2) {
            lstrcpynW(offsets.text, token, TEXT_CHARS);
        }
    }

    AddControlEdit(className, offsets.index, offsets.x, offsets.y, offsets.width, offsets.height,
                   offsets.text);
    return 0;
}

int __stdcall AddCondition(HostCall* call) {
    if (DefinitionsFrozen()) return 0;
    DialogDef* current = DefinitionBeingWritten();
    if (!current) {
        Refuse(NO_DIALOG);
        return 0;
    }
    DialogDef& def = *current;
    if (def.conditionCount >= MAX_CONDITIONS - 1) {
        Refuse(L"Maximum conditions count for this dialog is reached!");
        return 0;
    }

    // The slot keeps what earlier calls wrote into it; only the type starts
    // afresh, and the slot is taken only once a type is given.
    DialogCondition& slot = def.conditions[def.conditionCount];
    slot.type = COND_NONE;

    HostTokenReader<ARG_BUFFER_CHARS> reader(HostLinkCallback(), call ? call->args : 0);
    while (int result = reader.Next()) {
        const wchar_t* token = reader.token;
        if (result == HOST_ARG_SWITCH) {
            SwitchReading reading = ReadSwitch(COMMAND_ADD_CONDITION, token);
            if (!reading.rule) continue;
            switch (reading.rule->id) {
                case SWITCH_VISIBLE: slot.type = reading.value == 1 ? COND_VISIBLE : COND_HIDDEN; break;
                case SWITCH_EXISTS: slot.type = reading.value == 1 ? COND_EXISTS : COND_ABSENT; break;
                case SWITCH_TEXT: slot.type = COND_TEXT; break;
                case SWITCH_PARENT: slot.onParent = 1; break;
                default: break;
            }
        } else if (reader.position == 0) {
            ClassNameFromText(token, slot.className);
        } else if (reader.position == 1) {
            slot.index = ParseInt(token);
        } else if (reader.position == 2) {
            lstrcpynW(slot.text, token, TEXT_CHARS);
        }
    }

    if (slot.type != COND_NONE) ++def.conditionCount;
    return 0;
}

int RegisterCommands(HostCallback host, HostRoutine modifyDialogs) {
    HostRegister(host, HOST_ROUTINE_COMMAND, GrammarOf(COMMAND_MODIFY_DIALOGS).name, modifyDialogs);
    HostRegister(host, HOST_ROUTINE_COMMAND, GrammarOf(COMMAND_ADD_CONTROL).name, AddControl);
    HostRegister(host, HOST_ROUTINE_COMMAND, GrammarOf(COMMAND_ADD_DIALOG).name, AddDialog);
    return HostRegister(host, HOST_ROUTINE_COMMAND, GrammarOf(COMMAND_ADD_CONDITION).name, AddCondition);
}
