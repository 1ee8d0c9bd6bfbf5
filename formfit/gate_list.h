// The list of calls that the library hands to the hook gate. The library's
// work on a hook or timer path never makes a call that sends a message to a
// window (a move, a new text): such a call runs the file manager's window
// procedure and every hook after ours, and any of them may free the library
// while a return address into it is on the stack. The work writes each such
// call into this list instead, with the texts the calls take, and returns;
// the gate, whose code lies outside the library's image, makes the calls once
// the work's call is no longer counted, and looks before each one whether the
// library is still there.
//
// The list lives on the stack of the thread that the gate runs on: not in
// the library's image (which may be unmapped under a call) and not in static
// storage (the calls send messages that enter the gate again). Its layout is
// read by the gate's machine code: the offsets below are checked where the
// gate is built.
#pragma once

#include <windows.h>

#include "definitions.h"

enum {
    GATE_CALL_ARGUMENTS = 6,  // MoveWindow takes the most
    MAX_GATE_CALLS = 4,       // a round writes a move and a text at most
    GATE_TEXT_CHARS = TEXT_CHARS,
    GATE_WORK_BYTES = 36 * 1024,  // the work's own record between rounds (a show's plan)
};

// The tags that a show's calls carry: a layout step's index (0 and up), or
// one of these.
enum {
    RUN_TAG_RESTORE = -1,
    RUN_TAG_CENTRING = -2,
};

// One call: a __stdcall function of the system's with its arguments. A call
// without a function is a note for tools (a window gone before its move) and
// is never made.
struct GateCall {
    void* function;
    DWORD argumentCount;
    DWORD arguments[GATE_CALL_ARGUMENTS];
    LONG tag;  // what the call is for, for tools that name it; the gate ignores it
};

struct GateList {
    // Set by the gate before every round.
    LONG round;      // 0 at the first call with the list, then 1, 2 ...
    LONG callCount;  // the calls written this round
    LONG again;      // nonzero: call the work once more after the calls
    LONG textUsed;   // characters of `texts` taken this round
    LONG cursor;     // the gate's own: the call it makes now
    GateCall calls[MAX_GATE_CALLS];
    wchar_t texts[GATE_TEXT_CHARS];
};

// What the gate takes on the stack: the list, then room for the work's own
// record, where it keeps what it needs from one round to the next (a show's
// plan). Never read by the gate.
struct GateRecord {
    GateList list;
    __attribute__((aligned(8))) BYTE work[GATE_WORK_BYTES];
};

// The work's room behind a list that the gate provides.
inline BYTE* GateWorkOf(GateList* list) { return reinterpret_cast<GateRecord*>(list)->work; }

// Offsets that the gate's machine code uses.
enum {
    GATE_LIST_ROUND = 0,
    GATE_LIST_CALL_COUNT = 4,
    GATE_LIST_AGAIN = 8,
    GATE_LIST_TEXT_USED = 12,
    GATE_LIST_CURSOR = 16,
    GATE_LIST_CALLS = 20,
    GATE_CALL_BYTES = 36,
};

// Starts a list outside the gate (tools and tests): no call, round 0.
void StartGateList(GateList* list);
// Before the next round outside the gate: no call, nothing asked.
void NextGateRound(GateList* list);

// Appends a move of `window` (MoveWindow, repainting); false when the list
// is full (nothing is written then).
bool AddMoveCall(GateList* list, HWND window, LONG left, LONG top, LONG width, LONG height, LONG tag);
// Appends a new text for `window` (SetWindowTextW), the text copied into the
// list; false when the list or its text room is full.
bool AddTextCall(GateList* list, HWND window, const wchar_t* text, LONG tag);
// Appends a note without a call (a window gone when its move came).
bool AddNoteCall(GateList* list, HWND window, LONG tag);

// What a call is, for tools that make the calls themselves.
bool IsMoveCall(const GateCall& call);
bool IsTextCall(const GateCall& call);

// Makes a list's calls from here, in order (tools and white-box tests, never
// a hook or timer path: there the gate makes them). With `write`, texts go
// through it instead of SetWindowTextW.
typedef BOOL (*WindowTextWriter)(HWND window, const wchar_t* text);
void MakeGateCalls(const GateList& list, WindowTextWriter write = nullptr);
