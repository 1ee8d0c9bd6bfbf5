// The library's two entries: the platform's DllMain and the host's
// Quorvel_PluginInit.
#include <windows.h>

#include "../host/host_ops.h"
#include "activation.h"
#include "commands.h"
#include "host_link.h"
#include "watcher.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        // Threads of the file manager come and go without any work of ours.
        DisableThreadLibraryCalls(instance);
        AttachHostLink(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        // A non-null `reserved` means the process is ending: its other
        // threads are gone already.
        StopWatcher(reserved != nullptr);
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
