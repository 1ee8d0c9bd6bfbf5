// The gate: the entry points that Windows calls for our hooks and pass timers
// live in a small block of memory of our own, outside the library's image,
// and outlive it. While the gate is open a hook entry counts the call, hands
// it to the library, and uncounts it when the library's procedure returns;
// only then, open or closed, does the entry hand the message on to the next
// hook itself. The count therefore covers the library's own work and nothing
// of anybody else's: a hook installed before ours (called after ours) may
// wait for the loader lock, which a detach on another thread holds, and the
// detach waits for the count. A hook call that Windows had already picked
// when the hook was removed, or a timer that was still set when the library
// went away, lands in the gate, never in unmapped code.
#pragma once

#include <windows.h>

// A library procedure behind a hook entry: it sees the hook's arguments and
// does its work; the gate hands the message on afterwards, so it never calls
// CallNextHookEx itself, and it answers nothing.
typedef void(CALLBACK* HookWork)(int code, WPARAM wParam, LPARAM lParam);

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
// Closes the gate: a call that starts from now on never enters the library.
// A call that entered before is still counted in `*gate.calls`.
void CloseHookGate(const HookGate& gate);
// Calls inside the library now (0 for a gate never built).
LONG HookGateCalls(const HookGate& gate);
