#include "activation.h"

#include "../host/host_ops.h"
#include "definitions.h"
#include "host_link.h"
#include "position_memory.h"
#include "watcher.h"

namespace {

bool WantsNarrow(const wchar_t* args) {
    bool narrow = false;
    HostTokenReader<64> reader(HostLinkCallback(), args);
    while (int result = reader.Next()) {
        if (result == HOST_ARG_SWITCH && lstrcmpiW(reader.token, L"/NARROW") == 0) narrow = true;
    }
    return narrow;
}

}  // namespace

int __stdcall ModifyDialogs(HostCall* call) {
    if (DefinitionsFrozen()) return 0;
    // The switch is read only when it matters: a script's own definitions
    // ignore it.
    bool builtIn = FreezeDefinitions(DefinitionCount() == 0 && WantsNarrow(call ? call->args : 0));
    if (!builtIn) PreparePositionMemory(HostLinkModule());
    StartWatcher();
    return 0;
}
