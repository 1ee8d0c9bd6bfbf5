// The binary interface between a plug-in library and its host.
//
// Every record is made of 32-bit words; every text is NUL-terminated UTF-16.
// Both sides of this boundary are built from this header, so the sizes are
// pinned down with static_asserts: a change here breaks every peer.
#pragma once

#include <windows.h>

extern "C" {

enum HostOp {
    HOST_OP_REGISTER = 1,
    HOST_OP_NEXT_ARG = 2,
    HOST_OP_SET_VARIABLE = 4,
    HOST_OP_MESSAGE = 6,
};

// Results of HOST_OP_NEXT_ARG.
enum HostArgResult {
    HOST_ARG_END = 0,
    HOST_ARG_PLAIN = 1,
    HOST_ARG_SWITCH = 2,
};

// Flags of HOST_OP_REGISTER.
enum HostRoutineFlags {
    HOST_ROUTINE_COMMAND = 0,
    HOST_ROUTINE_FUNCTION = 1,
};

// Message kinds of HOST_OP_MESSAGE.
enum HostMessageKind {
    HOST_MESSAGE_ERROR = 0,
    HOST_MESSAGE_VALUE = 4,
};

// The host's single entry. The caller restores its own stack (cdecl).
typedef int(__cdecl* HostCallback)(int op, void* record);

struct HostInitInfo {
    DWORD reserved;
    HWND mainWindow;
    HostCallback callback;
};

// Handed to a registered routine for each script call.
struct HostCall {
    DWORD reserved;
    const wchar_t* args;
    wchar_t* result;
    int resultCapacity;  // in characters, terminator included
};

typedef int(__stdcall* HostRoutine)(HostCall* call);
typedef int(__stdcall* HostPluginInit)(HostInitInfo* info);

struct HostRegisterRecord {
    DWORD size;  // 16
    DWORD flags;
    const wchar_t* name;
    HostRoutine routine;
};

struct HostNextArgRecord {
    wchar_t* args;   // the routine's own copy; the host keeps its progress in it
    wchar_t* token;
    int tokenBytes;  // size of the token buffer in bytes
};

struct HostSetVariableRecord {
    DWORD size;   // 20
    DWORD flags;  // always 1
    const wchar_t* name;
    const wchar_t* value;
    DWORD reserved;
};

struct HostMessageRecord {
    DWORD size;  // 16
    DWORD kind;
    const wchar_t* text;
    DWORD reserved;
};

}  // extern "C"

static_assert(sizeof(void*) == 4, "the host interface is 32-bit");
static_assert(sizeof(wchar_t) == 2, "texts are UTF-16");
static_assert(sizeof(HostInitInfo) == 12, "HostInitInfo");
static_assert(sizeof(HostCall) == 16, "HostCall");
static_assert(sizeof(HostRegisterRecord) == 16, "register record");
static_assert(sizeof(HostNextArgRecord) == 12, "next-arg record");
static_assert(sizeof(HostSetVariableRecord) == 20, "set-variable record");
static_assert(sizeof(HostMessageRecord) == 16, "message record");
