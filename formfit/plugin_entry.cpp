// The library's two entries: the platform's DllMain and the host's
// Quorvel_PluginInit.
#include "plugin_entry.h"

#include <windows.h>

#include "../host/host_ops.h"

#include "activation.h"
#include "commands.h"
#include "host_link.h"
#include "watcher.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    // The library carries a static TLS directory (the C run-time's), so the
    // loader calls it for every thread that starts or ends whatever it asks
    // for: thread notifications are not turned off, and are ignored.
    if (reason == DLL_PROCESS_ATTACH) {
        AttachHostLink(instance);
    } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        // A non-null `reserved` means the process is ending: its other
        // threads are gone, maybe in the middle of our code, and the memory
        // goes with the process. Nothing is touched then.
        StopWatcher();
    }
    return TRUE;
}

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
    if (!ActivateDefinitions(call ? call->args : 0)) return 0;
    if (!StartWatcher()) ReportNoWatcher(GetLastError());
    return 0;
}

extern "C" __declspec(dllexport) int __stdcall Quorvel_PluginInit(HostInitInfo* info) {
    if (!info) return 0;
    SetHostLink(info->callback, info->mainWindow);
    return RegisterCommands(info->callback, ModifyDialogs);
}
