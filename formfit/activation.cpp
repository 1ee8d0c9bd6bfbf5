#include "activation.h"

#include "commands.h"
#include "definitions.h"
#include "host_link.h"
#include "position_memory.h"
#include "watcher.h"

int __stdcall ModifyDialogs(HostCall* call) {
    if (DefinitionsFrozen()) return 0;
    // The switch is read only when it matters: a script's own definitions
    // ignore it.
    bool builtIn = FreezeDefinitions(DefinitionCount() == 0 && ModifyDialogsWantsNarrow(call ? call->args : 0));
    if (!builtIn) PreparePositionMemory(HostLinkModule());
    StartWatcher();
    return 0;
}
