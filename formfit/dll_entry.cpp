// The library's entry point. Static construction has built g_formfit before
// the platform calls this.
#include <windows.h>

#include "formfit_state.h"
#include "watcher.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        FormfitAttach(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        StopWatcher();
    }
    return TRUE;
}
