#include "system_queries.h"

#include "../host/host_ops.h"
#include "number_text.h"
#include "probe_state.h"
#include "system_parameters.h"

namespace {

const int kArgChars = 128;

// The single argument of a query function as a number (0 when missing or no
// number): the first token of the call's argument text, read into `token`
// (kArgChars characters), which is kept for messages that quote it as typed.
// Whatever the host answers, the token ends inside its buffer; no token
// leaves it empty.
int ReadNumberArgument(const HostCall* call, wchar_t* token) {
    wchar_t args[kArgChars];
    ZeroMemory(args, sizeof(args));
    CopyArgumentText(args, call->args, kArgChars);
    HostReadToken(g_probeHost, args, token, kArgChars);
    return ParseNumber(token, 0);
}

void AnswerNumber(HostCall* call, int value) {
    wchar_t text[FORMAT_NUMBER_CHARS];
    WriteResult(call->result, call->resultCapacity, FormatNumber(value, text));
}

}  // namespace

int __stdcall RoutineGetSystemMetrics(HostCall* call) {
    if (!call) return 0;
    wchar_t token[kArgChars];
    int index = ReadNumberArgument(call, token);

    int value = GetSystemMetrics(index);
    if (value == 0) {
        // A metric that really is 0 cannot be told from a wrong index.
        HostMessage(g_probeHost, HOST_MESSAGE_ERROR, L"Wrong result, check function index.");
        return 0;
    }
    AnswerNumber(call, value);
    return 0;
}

int __stdcall RoutineGetSysColor(HostCall* call) {
    if (!call) return 0;
    wchar_t token[kArgChars];
    int index = ReadNumberArgument(call, token);

    // GetSysColor answers 0 (black) for an index it does not know, so the
    // system brush tells a valid index from an invalid one.
    HBRUSH brush = GetSysColorBrush(index);
    DWORD colour = GetSysColor(index);
    if (!brush) {
        HostMessage(g_probeHost, HOST_MESSAGE_VALUE, token);
        return 0;
    }
    AnswerNumber(call, (int)colour);
    return 0;
}

int __stdcall RoutineSystemParametersInfo(HostCall* call) {
    if (!call) return 0;
    wchar_t token[kArgChars];
    int code = ReadNumberArgument(call, token);
    ZeroMemory(token, sizeof(token));

    SpiOutcome outcome =
        AnswerSystemParameter(code, g_osCode, SystemParametersInfoW, call->result, call->resultCapacity);
    if (outcome == SpiOutcome::CodeNotListed) HostMessage(g_probeHost, HOST_MESSAGE_VALUE, FormatNumber(code, token));
    return 0;
}
