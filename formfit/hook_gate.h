// The gate: the entry points that Windows calls for our hooks and pass timers
// live in a small block of memory of our own, outside the library's image,
// and outlive it. While the gate is open a hook entry counts the call, hands
// it to the library, and uncounts it when the library's procedure returns.
// The library's procedure makes no call that sends a message: where it has
// windows to move or texts to set, it answers so, and the entry calls it once
// more with a list of calls on the thread's stack (gate_list.h), which it
// fills and returns; the entry then makes those calls itself, uncounted, each
// only while the gate is still open, and calls the library again for the next
// round when it asks. Only then, open or closed, does the entry hand the
// message on to the next hook. The count therefore covers the library's own
// work and nothing of anybody else's but the reads of a text (WM_GETTEXT for
// a condition), which must return into the library: a hook installed before
// ours (called after ours) and every window procedure that our moves and
// texts reach may wait for the loader lock, which a detach on another thread
// holds, or free the library themselves. A hook call that Windows had already
// picked when the hook was removed, or a timer that was still set when the
// library went away, lands in the gate, never in unmapped code.
#pragma once

#include <windows.h>

#include "gate_list.h"

// A library procedure behind a hook entry. Called first with `list` null: it
// does what needs no message sent and answers nonzero when it has calls to
// hand over. It is then called with a list (round 0) and writes its calls,
// setting `list->again` to be called with the same list once they are made
// (round 1, 2 ...). It never calls CallNextHookEx itself; the gate hands the
// message on afterwards.
typedef LONG(CALLBACK* HookWork)(int code, WPARAM wParam, LPARAM lParam, GateList* list);

struct HookGate {
    HOOKPROC showHook;      // WH_CALLWNDPROC entry
    HOOKPROC shownHook;     // WH_CALLWNDPROCRET entry
    HOOKPROC messageHook;   // WH_GETMESSAGE entry
    TIMERPROC passTimer;    // the pass timers' procedure
    volatile LONG* open;    // 1 while the library takes calls
    volatile LONG* calls;   // calls inside the library now
    HHOOK* showHandle;      // the hooks' handles, which the entries hand on with
    HHOOK* shownHandle;
    HHOOK* messageHandle;
};

// Builds a gate in front of the three hook procedures: one block of two pages
// (code, then data), never freed. Answers false, with `gate` zeroed, when the
// block cannot be had or cannot be made executable; GetLastError() then says
// why (ERROR_DYNAMIC_CODE_BLOCKED where the process forbids new code).
bool BuildHookGate(HookWork showHook, HookWork shownHook, HookWork messageHook, HookGate* gate);
// Records the handle of a hook set with one of the gate's entries, for the
// entry's CallNextHookEx. Windows goes by the calling thread's place in the
// chain, not by the handle, so a call that comes before the handle is
// recorded is handed on all the same.
void SetHookGateHandle(HHOOK* slot, HHOOK hook);
// Closes the gate: a call that starts from now on never enters the library,
// and an entry that is making a list's calls makes no further one.
// A call that entered before is still counted in `*gate.calls`.
void CloseHookGate(const HookGate& gate);
// Calls inside the library now (0 for a gate never built).
LONG HookGateCalls(const HookGate& gate);
