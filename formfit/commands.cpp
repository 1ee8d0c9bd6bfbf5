#include "commands.h"

#include "../host/host_ops.h"
#include "host_link.h"

namespace {

const int ARG_CHARS = 64;  // a command reads at most 63 characters of its arguments
const int CONVERT_BYTES = 1024;

void Refuse(const wchar_t* text) { HostMessage(HostLinkCallback(), HOST_MESSAGE_ERROR, text); }

const wchar_t NO_DIALOG[] = L"No dialogs was defined! Please set one with AddDialog!";

bool IsBlank(wchar_t c) {
    WORD type = 0;
    return GetStringTypeW(CT_CTYPE1, &c, 1, &type) && (type & C1_BLANK);
}

// The value of a decimal digit of any script, or -1. The platform marks
// digits of every script (full-width, Arabic-Indic, Devanagari ...) as
// decimal; folding maps each onto its ASCII digit, so each counts with its
// true value, not with its distance from '0'.
int DigitValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    WORD type = 0;
    if (!GetStringTypeW(CT_CTYPE1, &c, 1, &type) || !(type & C1_DIGIT)) return -1;
    wchar_t folded[4] = {0, 0, 0, 0};
    int length = FoldStringW(MAP_FOLDDIGITS, &c, 1, folded, 3);
    if (length == 1 && folded[0] >= L'0' && folded[0] <= L'9') return folded[0] - L'0';
    return -1;  // marked as a digit but without a decimal value: ends the number
}

// Splits a switch token at its last ':'. `name` receives the part before it
// (or the whole token when there is none); answers true when there was a ':'
// and then sets `value` to ParseInt of the rest.
bool SplitSwitch(const wchar_t* token, wchar_t* name, int nameChars, LONG* value) {
    const wchar_t* colon = 0;
    for (const wchar_t* p = token; *p; ++p) {
        if (*p == L':') colon = p;
    }
    if (!colon) {
        lstrcpynW(name, token, nameChars);
        return false;
    }
    int length = (int)(colon - token);
    if (length > nameChars - 1) length = nameChars - 1;
    for (int i = 0; i < length; ++i) name[i] = token[i];
    name[length] = 0;
    *value = ParseInt(colon + 1);
    return true;
}

// Script text to an ANSI class name, cut so that it fits CLASS_NAME_BYTES.
void ClassNameFromText(const wchar_t* text, char* out) {
    char converted[CONVERT_BYTES];
    converted[0] = 0;
    if (!WideCharToMultiByte(CP_ACP, 0, text, -1, converted, CONVERT_BYTES, 0, 0)) converted[0] = 0;
    converted[CONVERT_BYTES - 1] = 0;
    lstrcpynA(out, converted, CLASS_NAME_BYTES);
}
}  // namespace

LONG ParseInt(const wchar_t* text) {
    if (!text) return 0;
    const wchar_t* p = text;
    while (*p && IsBlank(*p)) ++p;
    wchar_t sign = 0;
    if (*p == L'-' || *p == L'+') sign = *p++;
    DWORD value = 0;  // unsigned, so that overflow wraps
    for (; *p; ++p) {
        int digit = DigitValue(*p);
        if (digit < 0) break;
        value = value * 10u + (DWORD)digit;
    }
    if (sign == L'-') value = 0u - value;
    return (LONG)value;
}

int ParseOffsetSwitch(ControlEdit& offsets, const wchar_t* token) {
    if (!token || lstrlenW(token) < 4 || token[0] != L'/' || token[2] != L':') return 0;
    const wchar_t* valueText = token + 3;
    if (*valueText == L'+') ++valueText;
    switch (token[1]) {
        case L'X': offsets.x = ParseInt(valueText); break;
        case L'Y': offsets.y = ParseInt(valueText); break;
        case L'W': offsets.width = ParseInt(valueText); break;
        case L'H': offsets.height = ParseInt(valueText); break;
        default: break;
    }
    return 1;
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

    HostTokenReader<ARG_CHARS> reader(HostLinkCallback(), call ? call->args : 0);
    while (int result = reader.Next()) {
        const wchar_t* token = reader.token;
        if (result == HOST_ARG_SWITCH) {
            wchar_t name[ARG_CHARS];
            LONG value = 0;
            if (SplitSwitch(token, name, ARG_CHARS, &value)) {
                if (lstrcmpiW(name, L"/SAVE") == 0) {
                    flags |= (DWORD)value;  // unmasked: higher bits land on the other flags
                } else if (lstrcmpiW(name, L"/CENTER") == 0) {
                    if (value & 1) flags |= FLAG_CENTER_H;
                    if (value & 2) flags |= FLAG_CENTER_V;
                    if (value & 4) flags |= FLAG_CENTER_ON_PARENT;
                } else if (lstrcmpiW(name, L"/WAIT") == 0) {
                    wait = value;
                } else {
                    ParseOffsetSwitch(offsets, token);
                }
            } else if (lstrcmpiW(name, L"/NOSCALE") == 0) {
                flags |= FLAG_NOSCALE;
            }
        } else if (reader.position == 0) {
            if (lstrcmpiW(token, L"DIALOG_COPYMOVE") == 0) {
                kind = DIALOG_COPYMOVE;
            } else if (lstrcmpiW(token, L"DIALOG_COPYMOVE_POST") == 0) {
                kind = DIALOG_COPYMOVE_POST;
            } else if (lstrcmpiW(token, L"DIALOG_COPYMOVE_PINNED") == 0) {
                kind = DIALOG_COPYMOVE_PINNED;
            } else {
                kind = DIALOG_CUSTOM;
                ClassNameFromText(token, className);
            }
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

    HostTokenReader<ARG_CHARS> reader(HostLinkCallback(), call ? call->args : 0);
    while (int result = reader.Next()) {
        const wchar_t* token = reader.token;
        if (result == HOST_ARG_SWITCH) {
            if (lstrcmpiW(token, L"/QUEUEBTN") != 0) ParseOffsetSwitch(offsets, token);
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

    HostTokenReader<ARG_CHARS> reader(HostLinkCallback(), call ? call->args : 0);
    while (int result = reader.Next()) {
        const wchar_t* token = reader.token;
        if (result == HOST_ARG_SWITCH) {
            wchar_t name[ARG_CHARS];
            LONG value = 0;
            if (SplitSwitch(token, name, ARG_CHARS, &value)) {
                if (lstrcmpiW(name, L"/VISIBLE") == 0) {
                    slot.type = value == 1 ? COND_VISIBLE : COND_HIDDEN;
                } else if (lstrcmpiW(name, L"/EXISTS") == 0) {
                    slot.type = value == 1 ? COND_EXISTS : COND_ABSENT;
                }
            } else if (lstrcmpiW(name, L"/TEXT") == 0) {
                slot.type = COND_TEXT;
            } else if (lstrcmpiW(name, L"/PARENT") == 0) {
                slot.onParent = 1;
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
