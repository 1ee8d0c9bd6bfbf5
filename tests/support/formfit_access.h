// White-box tests reach into the dialog modifier's state: back to the state
// at load between cases, and definitions written in place.
#pragma once

#include "../../formfit/copy_options.h"
#include "../../formfit/definitions.h"
#include "../../formfit/host_link.h"
#include "../../formfit/layout.h"
#include "../../formfit/position_memory.h"

inline void ResetFormfit() {
    ResetDefinitions();
    ResetHostLink();
    ResetPositionMemory();
    ForgetCopyOptionsAnswer();
}

// A definition to fill or inspect in place.
inline DialogDef& StoredDef(int index) { return const_cast<DialogDef&>(DefinitionAt(index)); }

inline PositionSettings& Settings() { return PositionSettingsForTests(); }
