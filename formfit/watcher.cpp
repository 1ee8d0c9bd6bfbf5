// The window watcher. A thread of ours installs two hooks on the thread that
// owns the file manager's main window and then blocks for the life of the
// library: a hook goes away with the thread that set it.
// - The WH_CALLWNDPROC hook sees every message sent to a window of the
//   user-interface thread before the window's own procedure does; it acts on
//   WM_SHOWWINDOW (and on WM_NCDESTROY, to forget a dialog's passes).
// - The WH_GETMESSAGE hook sees every message the thread retrieves; it runs
//   the passes when their window timers come due and turns those WM_TIMER
//   messages into WM_NULL, so that a dialog never sees a timer it did not set.
// Both hand every message on. No hook call takes the loader lock: nothing on
// this path loads a library, asks for a module or starts a thread.
#include "watcher.h"

#include <windows.h>

#include "definitions.h"
#include "dialog_show.h"
#include "host_link.h"
#include "matching.h"

namespace {

// The class name of a window being shown is read with this limit, so that a
// longer name arrives cut to 253 characters.
const int kShownClassLimit = 254;
// How long a detach on another thread waits for the user-interface thread to
// leave the hook procedures.
const DWORD kLeaveHooksWaitMs = 2000;

struct Watcher {
    HANDLE thread;
    DWORD watchedThread;  // the file manager's user-interface thread
    HHOOK showHook;       // WH_CALLWNDPROC
    HHOOK messageHook;    // WH_GETMESSAGE
    // Hook calls running now. A detach on another thread waits for 0 after
    // removing the hooks, so that the library is not unmapped under one.
    volatile LONG callsInProgress;
    HANDLE hooked;  // set by the watcher thread once the hooks are in place (or have failed)
};

Watcher g_watcher;

// Counts a hook call from its first step to its last.
struct HookCall {
    HookCall() { InterlockedIncrement(&g_watcher.callsInProgress); }
    ~HookCall() { InterlockedDecrement(&g_watcher.callsInProgress); }
};

void OnShowWindow(HWND window, WPARAM shown) {
    if (shown != 1) {
        OnDialogHidden(window);
        return;
    }
    char className[CLASS_NAME_BYTES];
    if (!ReadClassName(window, className, kShownClassLimit)) return;
    for (int i = 0; i < DefinitionCount(); ++i) {
        if (SameClass(className, DefinitionAt(i).className)) {
            // Only a filter: which definition applies is decided afresh,
            // with the conditions, by the on-show handling.
            OnDialogShown(window, className);
            return;
        }
    }
}

LRESULT CALLBACK ShowWindowHook(int code, WPARAM wParam, LPARAM lParam) {
    HookCall counted;
    const CWPSTRUCT* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && message) {
        if (message->message == WM_SHOWWINDOW) {
            OnShowWindow(message->hwnd, message->wParam);
        } else if (message->message == WM_NCDESTROY) {
            OnWindowDestroyed(message->hwnd);
        }
    }
    return CallNextHookEx(g_watcher.showHook, code, wParam, lParam);
}

LRESULT CALLBACK PassTimerHook(int code, WPARAM removal, LPARAM lParam) {
    HookCall counted;
    MSG* message = reinterpret_cast<MSG*>(lParam);
    // A timer without a procedure of its own has lParam 0.
    if (code == HC_ACTION && message && message->message == WM_TIMER && message->lParam == 0) {
        // A look without removal (PeekMessage with PM_NOREMOVE) leaves the
        // timer due: the pass runs when the thread takes the message.
        bool ours = removal == PM_REMOVE ? OnPassTimer(message->hwnd, message->wParam)
                                         : IsPassTimer(message->hwnd, message->wParam);
        if (ours) message->message = WM_NULL;
    }
    return CallNextHookEx(g_watcher.messageHook, code, removal, lParam);
}

DWORD WINAPI WatcherThread(LPVOID parameter) {
    Watcher* watcher = static_cast<Watcher*>(parameter);
    // Without a main window there is no thread to watch (thread 0 would ask
    // for hooks on the whole desktop).
    if (watcher->watchedThread) {
        watcher->showHook = SetWindowsHookExW(WH_CALLWNDPROC, ShowWindowHook, nullptr, watcher->watchedThread);
        watcher->messageHook = SetWindowsHookExW(WH_GETMESSAGE, PassTimerHook, nullptr, watcher->watchedThread);
    }
    // Wine keeps, per thread, a cache of which hooks are set on it and
    // renews it only when the thread fetches a message from the server; an
    // idle user-interface thread would not see the new hooks until some
    // message arrives. WM_NULL does nothing and makes it look at once.
    // Windows consults the hooks at every message and needs no such nudge.
    if (watcher->showHook) PostMessageW(HostMainWindow(), WM_NULL, 0, 0);
    SetEvent(watcher->hooked);
    // Blocks until the library's detach terminates the thread.
    for (;;) Sleep(INFINITE);
}

}  // namespace

void StartWatcher() {
    if (g_watcher.thread) return;
    g_watcher.watchedThread = GetWindowThreadProcessId(HostMainWindow(), nullptr);
    // ModifyDialogs returns only once the hooks are in place. A library
    // unloaded right after activation would otherwise terminate a watcher
    // still starting up, or leave hooks behind that the watcher installs
    // after the unload.
    g_watcher.hooked = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!g_watcher.hooked) return;
    HANDLE thread = CreateThread(nullptr, 1024, WatcherThread, &g_watcher, 0, nullptr);
    if (!thread) {
        CloseHandle(g_watcher.hooked);
        g_watcher.hooked = nullptr;
        return;
    }
    g_watcher.thread = thread;
    // Bounded: should the watcher never get going, the event is left open
    // for it rather than closed under its feet.
    if (WaitForSingleObject(g_watcher.hooked, 5000) == WAIT_OBJECT_0) {
        CloseHandle(g_watcher.hooked);
        g_watcher.hooked = nullptr;
    }
}

void StopWatcher(bool processEnding) {
    // The watcher ends first, and only then are the hooks read: a watcher
    // that had not yet installed them would otherwise install them
    // afterwards, pointing into an unmapped library. A terminated thread runs
    // no library notifications, so waiting for it here, under the loader's
    // lock, cannot deadlock; the wait is bounded all the same.
    if (g_watcher.thread) {
        TerminateThread(g_watcher.thread, 0);
        if (!processEnding) WaitForSingleObject(g_watcher.thread, 2000);
        CloseHandle(g_watcher.thread);
        g_watcher.thread = nullptr;
    }
    bool onWatchedThread = GetCurrentThreadId() == g_watcher.watchedThread;
    // On the user-interface thread no hook call can be running but the one
    // that may have called us; the timers of pending passes belong to this
    // thread and are stopped. Elsewhere they cannot be, and a leftover timer
    // only posts a WM_TIMER that nobody acts on.
    if (onWatchedThread && !processEnding) CancelAllPasses();
    if (g_watcher.showHook) UnhookWindowsHookEx(g_watcher.showHook);
    if (g_watcher.messageHook) UnhookWindowsHookEx(g_watcher.messageHook);
    g_watcher.showHook = nullptr;
    g_watcher.messageHook = nullptr;
    if (onWatchedThread || processEnding) return;
    // No new hook call can start now; one that started before may still run
    // on the user-interface thread. Bounded, should that thread be stuck.
    for (DWORD waited = 0; g_watcher.callsInProgress > 0 && waited < kLeaveHooksWaitMs; ++waited) Sleep(1);
}
