// Thin wrappers for the four host operations, and the token reader that the
// libraries' routines use to pull their arguments one by one.
#pragma once

#include "host_api.h"

inline int HostRegister(HostCallback host, DWORD flags, const wchar_t* name, HostRoutine routine) {
    HostRegisterRecord record = {sizeof(HostRegisterRecord), flags, name, routine};
    return host ? host(HOST_OP_REGISTER, &record) : 0;
}

// Pulls the next token of `args` into `token` (tokenBytes is the token buffer's
// size in bytes). Answers HOST_ARG_END, HOST_ARG_PLAIN or HOST_ARG_SWITCH, or
// whatever else the host answers.
inline int HostNextArg(HostCallback host, wchar_t* args, wchar_t* token, int tokenBytes) {
    HostNextArgRecord record = {args, token, tokenBytes};
    return host ? host(HOST_OP_NEXT_ARG, &record) : HOST_ARG_END;
}

// Pulls the next token into a cleared buffer of `tokenChars` characters and
// makes sure it ends inside that buffer, whatever the host wrote.
inline int HostReadToken(HostCallback host, wchar_t* args, wchar_t* token, int tokenChars) {
    ZeroMemory(token, tokenChars * sizeof(wchar_t));
    int kind = HostNextArg(host, args, token, tokenChars * (int)sizeof(wchar_t));
    token[tokenChars - 1] = 0;
    return kind;
}

inline int HostSetVariable(HostCallback host, const wchar_t* name, const wchar_t* value) {
    HostSetVariableRecord record = {sizeof(HostSetVariableRecord), 1, name, value, 0};
    return host ? host(HOST_OP_SET_VARIABLE, &record) : 0;
}

inline int HostMessage(HostCallback host, DWORD kind, const wchar_t* text) {
    HostMessageRecord record = {sizeof(HostMessageRecord), kind, text, 0};
    return host ? host(HOST_OP_MESSAGE, &record) : 0;
}

// Copies a routine's argument text into a buffer of `capacity` characters,
// cut so that the terminator fits. A cut never splits a character: when it
// falls between the two halves of a surrogate pair (a character outside the
// Basic Multilingual Plane), the high half goes too, so that no half
// character reaches a caption, a text or a query.
inline void CopyArgumentText(wchar_t* out, const wchar_t* text, int capacity) {
    if (!out || capacity <= 0) return;
    out[0] = 0;
    if (!text) return;
    lstrcpynW(out, text, capacity);
    int length = lstrlenW(out);
    if (length > 0 && IS_HIGH_SURROGATE(out[length - 1]) && IS_LOW_SURROGATE(text[length])) out[length - 1] = 0;
}

// Copies a routine's argument text into the routine's own buffer (cut so that
// the terminator fits, never inside a character) and hands out its tokens in order. Positional tokens
// are numbered 0, 1, 2 ... in order of arrival; switches are not numbered.
// Results other than plain and switch are skipped.
//
//   HostTokenReader<64> reader(host, call->args);
//   while (int kind = reader.Next()) {
//       if (kind == HOST_ARG_SWITCH) ... reader.token ...
//       else if (reader.position == 0) ...
//   }
template <int Capacity>
struct HostTokenReader {
    HostCallback host;
    wchar_t args[Capacity];
    wchar_t token[Capacity];
    int position;  // number of the positional token just read; -1 before the first

    HostTokenReader(HostCallback callback, const wchar_t* text) : host(callback), position(-1) {
        args[0] = 0;
        token[0] = 0;
        CopyArgumentText(args, text, Capacity);
    }

    int Next() {
        // A host that keeps answering something unknown must not hold us here.
        for (int guard = 0; guard < 4096; ++guard) {
            int kind = HostReadToken(host, args, token, Capacity);
            if (kind == HOST_ARG_END) return HOST_ARG_END;
            if (kind == HOST_ARG_PLAIN) {
                ++position;
                return kind;
            }
            if (kind == HOST_ARG_SWITCH) return kind;
        }
        return HOST_ARG_END;
    }
};
