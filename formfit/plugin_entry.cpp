// The library's two entries: the platform's DllMain and the host's
// Quorvel_PluginInit.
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

extern "C" __declspec(dllexport) int __stdcall Quorvel_PluginInit(HostInitInfo* info) {
    if (!info) return 0;
    SetHostLink(info->callback, info->mainWindow);
    HostCallback host = info->callback;
    HostRegister(host, HOST_ROUTINE_COMMAND, L"ModifyDialogs", ModifyDialogs);
    HostRegister(host, HOST_ROUTINE_COMMAND, L"AddControl", AddControl);
    HostRegister(host, HOST_ROUTINE_COMMAND, L"AddDialog", AddDialog);
    return HostRegister(host, HOST_ROUTINE_COMMAND, L"AddCondition", AddCondition);
}
