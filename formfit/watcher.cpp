// The window watcher. A thread of ours installs two hooks on the thread that
// owns the file manager's main window and then blocks for the life of the
// library: a hook goes away with the thread that set it.
// - The WH_CALLWNDPROC hook sees every message sent to a window of the
//   user-interface thread before the window's own procedure does; it acts on
//   WM_SHOWWINDOW (and on WM_NCDESTROY, to forget a dialog's passes).
// - A WH_CALLWNDPROCRET hook sees the same messages once the window's
//   procedure has returned; it tells when an owner's minimise or restore is
//   over for a window. The user-interface thread sets it on itself when such
//   a change begins and removes it when none is left, so that the rest of
//   the time a sent message passes one hook of ours, not two.
// - The WH_GETMESSAGE hook sees every message the thread retrieves; it runs
//   the passes when their window timers come due and turns those WM_TIMER
//   messages into WM_NULL, so that a dialog never sees a timer it did not set.
// Windows enters all of them through the hook gate, which outlives the
// library: it counts a call while the library's procedure runs, makes the
// moves and new texts that the procedure wrote into the gate's list once the
// call is uncounted, and then hands the message on to the next hook itself,
// so that neither the hooks after ours nor the window procedures that our
// moves and texts reach run inside a counted call. A call that Windows had
// already picked when a detach on another thread removed the hooks lands in
// the gate and is handed on from there. No hook call takes the loader lock:
// nothing on this path loads a library, asks for a module or starts a thread.
#include "watcher.h"

#include <windows.h>

#include "definitions.h"
#include "dialog_show.h"
#include "hook_gate.h"
#include "host_link.h"
#include "matching.h"

namespace {

// The class name of a window being shown is read with this limit, so that a
// longer name arrives cut to 253 characters.
const int kShownClassLimit = 254;
// How long a detach on another thread waits for the user-interface thread to
// leave the hook procedures, in milliseconds of the clock (a Sleep(1) lasts
// a whole clock tick on Windows, 15.6 ms by default, so a count of sleeps
// would be no bound).
//
// A counted call is the library's own work, and that work waits for nobody
// but in one way: a condition on a control's text reads it with
// GetWindowTextW, which sends WM_GETTEXT to a window of the file manager's
// (its procedure and the hooks after ours run on this thread before our call
// goes on). That read is the only call inside a counted call that runs code
// of somebody else's: the moves and new texts of a show are made by the gate
// after the call is uncounted. The read must stay inside, for its answer
// decides the show, and it returns into the library; a procedure that waits
// there for the loader lock, which the detach holds, cannot be ended, nor can
// the image stay mapped once the loader has decided to unmap it, and an
// unbounded wait would hang the whole process for good. So the wait is
// bounded: a window procedure that returns in time is waited for, and one
// that never can costs the process this long, no longer.
const DWORD kLeaveHooksWaitMs = 2000;

struct Watcher {
    HANDLE thread;
    DWORD watchedThread;  // the file manager's user-interface thread
    HHOOK showHook;       // WH_CALLWNDPROC
    // WH_CALLWNDPROCRET, set and removed by the user-interface thread while
    // an owner's change lasts; taken with an interlocked exchange by whoever
    // removes it.
    HHOOK volatile shownHook;
    HHOOK messageHook;    // WH_GETMESSAGE
    // Windows's way in; it counts the hook calls running in the library, and
    // a detach on another thread waits for 0 after closing it, so that the
    // library is not unmapped under one.
    HookGate gate;
    HANDLE hooked;  // set by the watcher thread once the hooks are in place (or have failed)
    HANDLE stop;    // set by the detach: the watcher thread may end
    bool parked;    // the watcher thread waits for `stop` and runs none of our code any more
};

Watcher g_watcher;

bool DefinedClass(HWND window, char* className) {
    if (!ReadClassName(window, className, kShownClassLimit)) return false;
    for (int i = 0; i < DefinitionCount(); ++i) {
        if (SameClass(className, DefinitionAt(i).className)) return true;
    }
    return false;
}

// Sets the return hook on this thread (the user-interface thread) unless it
// is set; answers whether it is. It needs no module and no loader lock.
bool SetShownHook() {
    if (g_watcher.shownHook) return true;
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, g_watcher.gate.shownHook, nullptr, GetCurrentThreadId());
    SetHookGateHandle(g_watcher.gate.shownHandle, hook);
    g_watcher.shownHook = hook;
    return hook != nullptr;
}

void RemoveShownHook() {
    HHOOK hook = static_cast<HHOOK>(
        InterlockedExchangePointer(reinterpret_cast<void* volatile*>(&g_watcher.shownHook), nullptr));
    if (hook) UnhookWindowsHookEx(hook);
}

// What a WM_SHOWWINDOW means for the library. A show of a defined class has
// calls to hand over; everything else is done at once, without a message
// sent. With `className`, the class of a window being shown is read into it.
enum ShowMeaning { SHOW_NOTHING, SHOW_DEFINED };

ShowMeaning OnShowWindow(HWND window, WPARAM shown, LPARAM cause, char* className) {
    // The owner being minimised or restored hides or shows its owned dialogs
    // (Windows says so with these causes; Wine sends nothing then), inside
    // the processing of this message. The dialog itself is neither closed
    // nor opened: it keeps its layout, its position is not remembered, and
    // its passes go on.
    // The change lasts until the window's procedure returns from the
    // message, which the return hook tells; without it the change is not
    // recorded, for nothing would end it.
    if (cause == SW_PARENTCLOSING || cause == SW_PARENTOPENING) {
        if (SetShownHook()) OnOwnersChangeBegins(window);
        return SHOW_NOTHING;
    }
    if (InOwnersChange(window)) return SHOW_NOTHING;
    if (shown != 1) {
        OnDialogHidden(window);
        return SHOW_NOTHING;
    }
    // Only a filter: which definition applies is decided afresh, with the
    // conditions, when the show is planned.
    return DefinedClass(window, className) ? SHOW_DEFINED : SHOW_NOTHING;
}

// The first look (no list) does what needs no message sent and answers
// whether a show of a defined class has calls to hand over; the gate then
// comes back with a list (round 0), where the show is planned and its first
// calls written, and for every further round the show asks for.
LONG CALLBACK ShowWindowHook(int code, WPARAM, LPARAM lParam, GateList* list) {
    const CWPSTRUCT* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code != HC_ACTION || !message) return 0;
    if (list && list->round > 0) {
        ContinueShow(list);
        return 0;
    }
    if (message->message == WM_SHOWWINDOW) {
        char className[CLASS_NAME_BYTES];
        if (!list) return OnShowWindow(message->hwnd, message->wParam, message->lParam, className) == SHOW_DEFINED;
        // Round 0: the first look found a show of a defined class; nothing
        // has happened since on this thread.
        if (DefinedClass(message->hwnd, className)) OnDialogShown(message->hwnd, className, list);
    } else if (message->message == WM_NCDESTROY && !list) {
        OnWindowDestroyed(message->hwnd);
    }
    return 0;
}

// Sees each sent message once the window's procedure has returned from it:
// the owner's minimise or restore is over for that window. It never has
// calls to hand over.
LONG CALLBACK ShownWindowHook(int code, WPARAM, LPARAM lParam, GateList*) {
    const CWPRETSTRUCT* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && message && message->message == WM_SHOWWINDOW &&
        (message->lParam == SW_PARENTCLOSING || message->lParam == SW_PARENTOPENING)) {
        OnOwnersChangeEnds(message->hwnd);
        if (!OwnersChangesInProgress()) RemoveShownHook();
    }
    return 0;
}

// A pass timer that the thread takes has calls to hand over: the first look
// says so, and round 0 runs the pass and turns the WM_TIMER into WM_NULL.
LONG CALLBACK PassTimerHook(int code, WPARAM removal, LPARAM lParam, GateList* list) {
    MSG* message = reinterpret_cast<MSG*>(lParam);
    if (code != HC_ACTION || !message) return 0;
    if (list && list->round > 0) {
        ContinueShow(list);
        return 0;
    }
    // A pass timer is told by its id and its window: its lParam is the
    // timer's procedure on Windows but a handle of Wine's own under Wine.
    if (message->message != WM_TIMER || !IsPassTimer(message->hwnd, message->wParam)) return 0;
    // A look without removal (PeekMessage with PM_NOREMOVE) leaves the
    // timer due: the pass runs when the thread takes the message.
    if (removal != PM_REMOVE) {
        message->message = WM_NULL;
        return 0;
    }
    if (!list) return 1;
    if (OnPassTimer(message->hwnd, message->wParam, list)) message->message = WM_NULL;
    return 0;
}

// The watcher thread's last step, taken so that no code of this library runs
// on it afterwards: it signals `hooked` and waits for `stop` in one call of
// the system's, whose return leads straight into ExitThread. The detach can
// therefore let the thread end on its own, after the library is gone, with
// its stack freed, instead of terminating it (which leaks the stack on every
// unload).
__attribute__((noreturn, noinline)) void SignalWaitAndExit(HANDLE hooked, HANDLE stop) {
    void* signalAndWait = reinterpret_cast<void*>(&SignalObjectAndWait);
    void* exitThread = reinterpret_cast<void*>(&ExitThread);
    // Both calls are __stdcall: SignalObjectAndWait pops its four arguments
    // and returns to the address below them, ExitThread, which finds its
    // own (unused) return address and its exit code under that.
    __asm__ volatile(
        "pushl $0\n\t"          // ExitThread: exit code 0
        "pushl $0\n\t"          // ExitThread: return address, never used
        "pushl $0\n\t"          // SignalObjectAndWait: not alertable
        "pushl $-1\n\t"         // INFINITE
        "pushl %[stop]\n\t"
        "pushl %[hooked]\n\t"
        "pushl %[exitThread]\n\t"
        "jmp *%[signalAndWait]\n\t"
        :
        : [hooked] "r"(hooked), [stop] "r"(stop), [exitThread] "r"(exitThread), [signalAndWait] "r"(signalAndWait)
        : "memory");
    __builtin_unreachable();
}

DWORD WINAPI WatcherThread(LPVOID parameter) {
    Watcher* watcher = static_cast<Watcher*>(parameter);
    // Without a main window there is no thread to watch (thread 0 would ask
    // for hooks on the whole desktop).
    if (watcher->watchedThread) {
        const HookGate& gate = watcher->gate;
        watcher->showHook = SetWindowsHookExW(WH_CALLWNDPROC, gate.showHook, nullptr, watcher->watchedThread);
        SetHookGateHandle(gate.showHandle, watcher->showHook);
        watcher->messageHook = SetWindowsHookExW(WH_GETMESSAGE, gate.messageHook, nullptr, watcher->watchedThread);
        SetHookGateHandle(gate.messageHandle, watcher->messageHook);
    }
    // Wine keeps, per thread, a cache of which hooks are set on it and
    // renews it only when the thread fetches a message from the server; an
    // idle user-interface thread would not see the new hooks until some
    // message arrives. WM_NULL does nothing and makes it look at once.
    // Windows consults the hooks at every message and needs no such nudge.
    if (watcher->showHook) PostMessageW(HostMainWindow(), WM_NULL, 0, 0);
    SignalWaitAndExit(watcher->hooked, watcher->stop);
}

}  // namespace

bool StartWatcher() {
    if (g_watcher.thread) return true;
    // Without a gate there is no safe way in: no hooks then.
    if (!BuildHookGate(ShowWindowHook, ShownWindowHook, PassTimerHook, &g_watcher.gate)) return false;
    g_watcher.watchedThread = GetWindowThreadProcessId(HostMainWindow(), nullptr);
    // ModifyDialogs returns only once the hooks are in place. A library
    // unloaded right after activation would otherwise terminate a watcher
    // still starting up, or leave hooks behind that the watcher installs
    // after the unload.
    g_watcher.hooked = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_watcher.stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = nullptr;
    if (g_watcher.hooked && g_watcher.stop) {
        // A small stack: the thread makes a handful of calls.
        thread = CreateThread(nullptr, 64 * 1024, WatcherThread, &g_watcher, STACK_SIZE_PARAM_IS_A_RESERVATION,
                              nullptr);
    }
    if (!thread) {
        if (g_watcher.hooked) CloseHandle(g_watcher.hooked);
        if (g_watcher.stop) CloseHandle(g_watcher.stop);
        g_watcher.hooked = g_watcher.stop = nullptr;
        return true;
    }
    g_watcher.thread = thread;
    // Bounded: should the watcher never get going, the events are left open
    // for it rather than closed under its feet, and the detach terminates it.
    if (WaitForSingleObject(g_watcher.hooked, 5000) == WAIT_OBJECT_0) {
        g_watcher.parked = true;
        CloseHandle(g_watcher.hooked);
        g_watcher.hooked = nullptr;
    }
    return true;
}

TIMERPROC PassTimerProcedure() { return g_watcher.gate.passTimer; }

void StopWatcher() {
    // A watcher that never got going is terminated before the hooks are
    // read: it would otherwise install them afterwards. A terminated thread
    // runs no library notifications, so waiting for it here, under the
    // loader's lock, cannot deadlock; the wait is bounded all the same.
    if (g_watcher.thread && !g_watcher.parked) {
        TerminateThread(g_watcher.thread, 0);
        // The event it was to signal was left open for it; once it has
        // ended, nobody signals it any more.
        if (WaitForSingleObject(g_watcher.thread, 2000) == WAIT_OBJECT_0 && g_watcher.hooked) {
            CloseHandle(g_watcher.hooked);
            g_watcher.hooked = nullptr;
        }
    }
    // From here on a hook call or a pass timer never enters the library.
    CloseHookGate(g_watcher.gate);
    bool onWatchedThread = GetCurrentThreadId() == g_watcher.watchedThread;
    // The timers of pending passes belong to the user-interface thread and
    // are stopped there. Elsewhere they cannot be: the gate's timer
    // procedure stops each of them at its next tick, on that thread.
    if (onWatchedThread) CancelAllPasses();
    if (g_watcher.showHook) UnhookWindowsHookEx(g_watcher.showHook);
    if (g_watcher.messageHook) UnhookWindowsHookEx(g_watcher.messageHook);
    g_watcher.showHook = nullptr;
    g_watcher.messageHook = nullptr;
    // A parked watcher is let go: it leaves its wait straight into ExitThread,
    // which waits for the loader's lock until this detach is over and then
    // ends the thread without a step in this library.
    if (g_watcher.parked && g_watcher.stop) SetEvent(g_watcher.stop);
    if (g_watcher.stop) CloseHandle(g_watcher.stop);
    if (g_watcher.thread) CloseHandle(g_watcher.thread);
    g_watcher.stop = nullptr;
    g_watcher.thread = nullptr;
    // On the user-interface thread, a detach that a window procedure started
    // from one of the gate's calls (a move, a new text) has no call of ours
    // under it: the gate makes no further call of its list and hands the
    // message on. Only a text read for a condition (WM_GETTEXT) runs other
    // code inside a counted call; a procedure that frees the library there
    // unmaps the call under itself, and nothing here can help that. Elsewhere
    // no call enters the library now; one that entered before may still run
    // on the user-interface thread. Bounded by the clock, should that thread
    // be stuck.
    if (!onWatchedThread) {
        DWORD start = GetTickCount();
        while (HookGateCalls(g_watcher.gate) > 0 && GetTickCount() - start < kLeaveHooksWaitMs) Sleep(1);
    }
    // The return hook is set and removed by the user-interface thread, from
    // inside the library: taken once that thread has left it.
    RemoveShownHook();
}
