#include "definition_phase.h"

#include "builtin_layouts.h"
#include "definitions.h"
#include "layout_hash.h"

bool EndDefinitionPhase(bool narrow) {
    if (DefinitionsFrozen()) return false;
    bool builtIn = DefinitionCount() == 0;
    if (builtIn) {
        if (narrow) {
            BuildNarrowCopyMoveLayout();
        } else {
            BuildStandardCopyMoveLayout();
        }
    } else {
        for (int i = 0; i < DefinitionCount(); ++i) {
            DialogDef& def = *DefinitionToFinish(i);
            def.layoutHash = (def.flags & FLAG_SAVE_MASK) ? ComputeLayoutHash(def) : 0;
        }
    }
    FreezeDefinitions();
    return builtIn;
}
