#include "gate_list.h"

#include <stddef.h>

static_assert(offsetof(GateList, round) == GATE_LIST_ROUND, "the gate reads the round here");
static_assert(offsetof(GateList, callCount) == GATE_LIST_CALL_COUNT, "the gate reads the count here");
static_assert(offsetof(GateList, again) == GATE_LIST_AGAIN, "the gate reads the wish here");
static_assert(offsetof(GateList, textUsed) == GATE_LIST_TEXT_USED, "the gate clears the text room here");
static_assert(offsetof(GateList, cursor) == GATE_LIST_CURSOR, "the gate counts its calls here");
static_assert(offsetof(GateList, calls) == GATE_LIST_CALLS, "the gate reads the calls here");
static_assert(sizeof(GateCall) == GATE_CALL_BYTES, "the gate steps through the calls by this size");
static_assert(offsetof(GateCall, argumentCount) == 4 && offsetof(GateCall, arguments) == 8,
              "the gate reads a call's arguments here");

namespace {

GateCall* NextCall(GateList* list) {
    if (list->callCount < 0 || list->callCount >= MAX_GATE_CALLS) return nullptr;
    GateCall* call = &list->calls[list->callCount];
    ZeroMemory(call, sizeof(*call));
    return call;
}

DWORD Word(LONG value) { return static_cast<DWORD>(value); }
DWORD Word(const void* value) { return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(value)); }

}  // namespace

void StartGateList(GateList* list) {
    NextGateRound(list);
    list->round = 0;
}

void NextGateRound(GateList* list) {
    ++list->round;
    list->callCount = 0;
    list->again = 0;
    list->textUsed = 0;
    list->cursor = 0;
}

bool AddMoveCall(GateList* list, HWND window, LONG left, LONG top, LONG width, LONG height, LONG tag) {
    GateCall* call = NextCall(list);
    if (!call) return false;
    // user32's own entry, read from the import table: never a stub of ours.
    call->function = reinterpret_cast<void*>(&MoveWindow);
    call->argumentCount = 6;
    DWORD arguments[6] = {Word(window), Word(left), Word(top), Word(width), Word(height), Word(TRUE)};
    CopyMemory(call->arguments, arguments, sizeof(arguments));
    call->tag = tag;
    ++list->callCount;
    return true;
}

bool AddTextCall(GateList* list, HWND window, const wchar_t* text, LONG tag) {
    GateCall* call = NextCall(list);
    if (!call || !text) return false;
    LONG room = GATE_TEXT_CHARS - list->textUsed;
    LONG length = 0;
    while (length < room && text[length]) ++length;
    if (length >= room) return false;
    wchar_t* copy = list->texts + list->textUsed;
    CopyMemory(copy, text, length * sizeof(wchar_t));
    copy[length] = 0;
    list->textUsed += length + 1;
    call->function = reinterpret_cast<void*>(&SetWindowTextW);
    call->argumentCount = 2;
    call->arguments[0] = Word(window);
    call->arguments[1] = Word(copy);
    call->tag = tag;
    ++list->callCount;
    return true;
}

bool AddNoteCall(GateList* list, HWND window, LONG tag) {
    GateCall* call = NextCall(list);
    if (!call) return false;
    call->arguments[0] = Word(window);
    call->tag = tag;
    ++list->callCount;
    return true;
}

bool IsMoveCall(const GateCall& call) { return call.function == reinterpret_cast<void*>(&MoveWindow); }

bool IsTextCall(const GateCall& call) { return call.function == reinterpret_cast<void*>(&SetWindowTextW); }

void MakeGateCalls(const GateList& list, WindowTextWriter write) {
    LONG count = list.callCount < MAX_GATE_CALLS ? list.callCount : LONG(MAX_GATE_CALLS);
    for (LONG i = 0; i < count; ++i) {
        const GateCall& call = list.calls[i];
        const DWORD* a = call.arguments;
        HWND window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(a[0]));
        if (IsMoveCall(call)) {
            MoveWindow(window, LONG(a[1]), LONG(a[2]), LONG(a[3]), LONG(a[4]), BOOL(a[5]));
        } else if (IsTextCall(call)) {
            const wchar_t* text = reinterpret_cast<const wchar_t*>(static_cast<ULONG_PTR>(a[1]));
            if (write) {
                write(window, text);
            } else {
                SetWindowTextW(window, text);
            }
        }
    }
}
