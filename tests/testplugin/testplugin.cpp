// A plug-in for tests only: it drives each host operation through the shared
// wrappers, so that the stand-in host and the wrappers are tested against
// each other. Never shipped.
//
//   Tell <args...>   command: reports each token as a message, kind 1 for a
//                    positional token, kind 2 for a switch, then "end"
//   Join <args...>   function: writes the positional tokens joined by '|' and
//                    the switches as "[/s]" into the result, cut to its capacity
//   Silent           command: its first token request already answers "end"
// Init sets the variable TEST_LOADED to "yes" before registering.
#include "../../host/host_ops.h"

static HostCallback g_host;

static int __stdcall Tell(HostCall* call) {
    HostTokenReader<64> reader(g_host, call->args);
    while (int kind = reader.Next()) HostMessage(g_host, kind, reader.token);
    HostMessage(g_host, HOST_MESSAGE_ERROR, L"end");
    return 0;
}

static void Append(wchar_t* out, int capacity, int* used, const wchar_t* text) {
    for (; *text && *used + 1 < capacity; ++text) out[(*used)++] = *text;
    out[*used] = 0;
}

static int __stdcall Join(HostCall* call) {
    if (!call->result || call->resultCapacity < 1) return 0;
    HostTokenReader<64> reader(g_host, call->args);
    int used = 0;
    call->result[0] = 0;
    while (int kind = reader.Next()) {
        if (kind == HOST_ARG_SWITCH) {
            Append(call->result, call->resultCapacity, &used, L"[");
            Append(call->result, call->resultCapacity, &used, reader.token);
            Append(call->result, call->resultCapacity, &used, L"]");
        } else {
            if (reader.position > 0) Append(call->result, call->resultCapacity, &used, L"|");
            Append(call->result, call->resultCapacity, &used, reader.token);
        }
    }
    return 0;
}

static int __stdcall Silent(HostCall* call) {
    HostTokenReader<64> reader(g_host, call->args);
    int kind = reader.Next();
    HostMessage(g_host, HOST_MESSAGE_ERROR, kind == HOST_ARG_END ? L"nothing" : L"something");
    return 0;
}

extern "C" __declspec(dllexport) int __stdcall Quorvel_PluginInit(HostInitInfo* info) {
    g_host = info->callback;
    HostSetVariable(g_host, L"TEST_LOADED", L"yes");
    HostRegister(g_host, HOST_ROUTINE_COMMAND, L"Tell", Tell);
    HostRegister(g_host, HOST_ROUTINE_FUNCTION, L"Join", Join);
    return HostRegister(g_host, HOST_ROUTINE_COMMAND, L"Silent", Silent);
}

// Lets a fixture DLL import something from a DLL that is not part of Windows.
extern "C" __declspec(dllexport) int TestPluginVersion() { return 1; }
