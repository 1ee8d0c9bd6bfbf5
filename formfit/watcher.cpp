// The window watcher. A thread of ours installs a WH_CALLWNDPROC hook on the
// thread that owns the file manager's main window and then blocks for the
// life of the library: a hook goes away with the thread that set it. The hook
// sees every message sent to a window of the user-interface thread before the
// window's own procedure does; it acts on WM_SHOWWINDOW only and hands every
// message on unchanged.
#include "watcher.h"

#include "formfit_state.h"
#include "layout.h"
#include "position_memory.h"

namespace {

// The class name of a window being shown is read with this limit, so that a
// longer name arrives cut to 253 characters.
const int kShownClassLimit = 254;

void OnShowWindow(HWND window, WPARAM shown) {
    if (shown != 1) {
        SaveDialogPosition(window);  // ignores windows that were never restored
        return;
    }
    char className[CLASS_NAME_BYTES];
    className[0] = 0;
    if (!GetClassNameA(window, className, kShownClassLimit) || !className[0]) return;
    LONG count = g_formfit.dialogCount < MAX_DIALOGS ? g_formfit.dialogCount : LONG(MAX_DIALOGS);
    for (LONG i = 0; i < count; ++i) {
        if (lstrcmpiA(className, g_formfit.dialogs[i].className) == 0) {
            // Only a filter: which definition applies is decided afresh,
            // with the conditions, by the on-show handling.
            OnDialogShown(window, className);
            return;
        }
    }
}

LRESULT CALLBACK ShowWindowHook(int code, WPARAM wParam, LPARAM lParam) {
    const CWPSTRUCT* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_SHOWWINDOW) OnShowWindow(message->hwnd, message->wParam);
    return CallNextHookEx(g_formfit.hook, code, wParam, lParam);
}

// `hooked` is an event of StartWatcher's, set once the hook is in place (or
// has failed); the watcher does not touch it afterwards.
DWORD WINAPI WatcherThread(LPVOID hooked) {
    DWORD thread = GetWindowThreadProcessId(g_formfit.hostMainWindow, nullptr);
    // Without a main window there is no thread to watch (thread 0 would ask
    // for a hook on the whole desktop).
    if (thread) g_formfit.hook = SetWindowsHookExW(WH_CALLWNDPROC, ShowWindowHook, nullptr, thread);
    // Wine keeps, per thread, a cache of which hooks are set on it and
    // renews it only when the thread fetches a message from the server; an
    // idle user-interface thread would not see the new hook until some
    // message arrives. WM_NULL does nothing and makes it look at once.
    // Windows consults the hooks at every message and needs no such nudge.
    if (g_formfit.hook) PostMessageW(g_formfit.hostMainWindow, WM_NULL, 0, 0);
    if (hooked) SetEvent(hooked);
    // A thread's handle is signalled only when the thread has ended: this
    // blocks until the library's detach terminates the thread. The handle is
    // stored before this thread is let run (see StartWatcher).
    WaitForSingleObject(g_formfit.watcherThread, INFINITE);
    return 0;
}

}  // namespace

void StartWatcher() {
    // ModifyDialogs returns only once the hook is in place. A library
    // unloaded right after activation would otherwise terminate a watcher
    // still starting up, which brings down the whole process under Wine, or
    // leave a hook behind that the watcher installs after the unload.
    HANDLE hooked = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Created suspended, so that the handle it waits on is stored before it
    // runs a single step.
    HANDLE thread = CreateThread(nullptr, 1024, WatcherThread, hooked, CREATE_SUSPENDED, nullptr);
    if (!thread) {
        if (hooked) CloseHandle(hooked);
        return;
    }
    g_formfit.watcherThread = thread;
    ResumeThread(thread);
    // Bounded: should the watcher never get going, the event is left open
    // for it rather than closed under its feet.
    if (hooked && WaitForSingleObject(hooked, 5000) == WAIT_OBJECT_0) CloseHandle(hooked);
}

void StopWatcher() {
    // The watcher ends first, and only then is the hook read: a watcher that
    // had not yet installed its hook when the library was unloaded would
    // otherwise install it afterwards, pointing into an unmapped library.
    // A terminated thread runs no library notifications, so waiting for it
    // here, under the loader's lock, cannot deadlock; the wait is bounded
    // all the same.
    if (g_formfit.watcherThread) {
        TerminateThread(g_formfit.watcherThread, 0);
        WaitForSingleObject(g_formfit.watcherThread, 2000);
        CloseHandle(g_formfit.watcherThread);
    }
    if (g_formfit.hook) UnhookWindowsHookEx(g_formfit.hook);
}
