#include "activation.h"

#include "commands.h"
#include "definition_phase.h"
#include "definitions.h"
#include "host_link.h"
#include "position_memory.h"

bool ActivateDefinitions(const wchar_t* args) {
    if (DefinitionsFrozen()) return false;
    bool builtIn = EndDefinitionPhase(DefinitionCount() == 0 && ModifyDialogsWantsNarrow(args));
    if (!builtIn) PreparePositionMemory(HostLinkModule());
    return true;
}
