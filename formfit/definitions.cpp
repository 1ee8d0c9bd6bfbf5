#include "definitions.h"

namespace {

struct DefinitionStore {
    LONG count;
    BYTE frozen;
    DialogDef dialogs[MAX_DIALOGS];
};

// Seventeen megabytes of capacity in zeroed static storage: nothing touches a
// record before a script fills it, so loading costs no more than it uses.
DefinitionStore g_definitions;

}  // namespace

namespace {

LONG Within(LONG count, LONG capacity) { return count < 0 ? 0 : count < capacity ? count : capacity; }

}  // namespace

LONG GroupCountOf(const DialogDef& def) { return Within(def.groupCount, MAX_GROUPS); }
LONG EditCountOf(const ControlGroup& group) { return Within(group.editCount, MAX_EDITS); }
LONG ConditionCountOf(const DialogDef& def) { return Within(def.conditionCount, MAX_CONDITIONS); }

int DefinitionCount() { return g_definitions.count; }

const DialogDef& DefinitionAt(int index) { return g_definitions.dialogs[index]; }

bool DefinitionsFrozen() { return g_definitions.frozen != 0; }

int FindDialogDefByKind(int kind) {
    for (int i = 0; i < g_definitions.count; ++i) {
        if (g_definitions.dialogs[i].kind == kind) return i;
    }
    return -1;
}

DialogDef* BeginDefinition() {
    if (g_definitions.frozen || g_definitions.count >= MAX_DIALOGS) return nullptr;
    return &g_definitions.dialogs[g_definitions.count++];
}

DialogDef* DefinitionBeingWritten() {
    if (g_definitions.frozen || g_definitions.count <= 0) return nullptr;
    return &g_definitions.dialogs[g_definitions.count - 1];
}

DialogDef* DefinitionToFinish(int index) {
    if (g_definitions.frozen || index < 0 || index >= g_definitions.count) return nullptr;
    return &g_definitions.dialogs[index];
}

void FreezeDefinitions() { g_definitions.frozen = 1; }

void ResetDefinitions() { ZeroMemory(&g_definitions, sizeof(g_definitions)); }
