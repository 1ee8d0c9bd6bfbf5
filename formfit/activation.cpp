#include "activation.h"

#include "../host/host_ops.h"
#include "commands.h"
#include "definitions.h"
#include "host_link.h"
#include "position_memory.h"
#include "watcher.h"

namespace {

// Windows refused the few bytes of code through which it enters our hooks:
// no dialog will be touched, and the user is told why. ModifyDialogs acts
// only once, so this is said once.
void ReportNoWatcher(DWORD error) {
    const DWORD kDynamicCodeBlocked = 1655;  // ERROR_DYNAMIC_CODE_BLOCKED
    wchar_t text[320];
    if (error == kDynamicCodeBlocked) {
        lstrcpynW(text,
                  L"ModifyDialogs: the dialogs stay as they are. This program does not allow new program code in its "
                  L"memory (a Windows protection setting), and formfit needs a few bytes of it to watch the dialogs.",
                  320);
    } else {
        wsprintfW(text,
                  L"ModifyDialogs: the dialogs stay as they are. Windows refused formfit the memory it needs to "
                  L"watch the dialogs (error %lu).",
                  error);
    }
    HostMessage(HostLinkCallback(), HOST_MESSAGE_ERROR, text);
}

}  // namespace

int __stdcall ModifyDialogs(HostCall* call) {
    if (DefinitionsFrozen()) return 0;
    // The switch is read only when it matters: a script's own definitions
    // ignore it.
    bool builtIn = FreezeDefinitions(DefinitionCount() == 0 && ModifyDialogsWantsNarrow(call ? call->args : 0));
    if (!builtIn) PreparePositionMemory(HostLinkModule());
    if (!StartWatcher()) ReportNoWatcher(GetLastError());
    return 0;
}
