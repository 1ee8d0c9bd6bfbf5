// The gate: the entry points that Windows calls for our hooks and pass timers
// live in a small block of memory of our own, outside the library's image,
// and outlive it. While the gate is open they count the call and hand it to
// the library; once it is closed they hand every call on to the next hook
// (or stop the timer) without a step into the library. A hook call that
// Windows had already picked when the hook was removed, or a timer that was
// still set when the library went away, therefore lands in the gate, never
// in unmapped code.
#pragma once

#include <windows.h>

struct HookGate {
    HOOKPROC showHook;     // WH_CALLWNDPROC entry
    HOOKPROC messageHook;  // WH_GETMESSAGE entry
    TIMERPROC passTimer;   // the pass timers' procedure
    volatile LONG* open;   // 1 while the library takes calls
    volatile LONG* calls;  // calls inside the library now
};

// Builds a gate in front of the two hook procedures: one block of two pages
// (code, then data), never freed. Answers false, with `gate` zeroed, when no
// memory can be had.
bool BuildHookGate(HOOKPROC showHook, HOOKPROC messageHook, HookGate* gate);
// Closes the gate: a call that starts from now on never enters the library.
// A call that entered before is still counted in `*gate.calls`.
void CloseHookGate(const HookGate& gate);
// Calls inside the library now (0 for a gate never built).
LONG HookGateCalls(const HookGate& gate);
