// How the host side reads script text: the tokenizer that splits a routine's
// argument text, and the split of a script into command lines. For the
// programs that play the host (the stand-in host and formfit-spy); the
// plug-in libraries never include it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "host_api.h"

inline bool IsScriptBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// The host's tokenizer: blanks (space, tab, line breaks) separate tokens,
// double quotes group blanks into a token and are dropped, a token whose first
// character is '/' is a switch (HOST_ARG_SWITCH, else HOST_ARG_PLAIN; at the
// end HOST_ARG_END). A token longer than the buffer is cut so that its
// terminator fits. The progress is kept in `args` itself: what is left is
// moved to its front. `tokenBytes` is the token buffer's size in bytes.
inline int HostStyleNextToken(wchar_t* args, wchar_t* token, int tokenBytes) {
    int room = tokenBytes / (int)sizeof(wchar_t);  // characters, terminator included
    if (token && room > 0) token[0] = 0;
    if (!args) return HOST_ARG_END;
    const wchar_t* p = args;
    while (IsScriptBlank(*p)) ++p;
    if (!*p) {
        args[0] = 0;
        return HOST_ARG_END;
    }
    bool isSwitch = *p == L'/';
    bool quoted = false;
    int length = 0;
    for (; *p && (quoted || !IsScriptBlank(*p)); ++p) {
        if (*p == L'"') {
            quoted = !quoted;
            continue;
        }
        if (token && length + 1 < room) token[length++] = *p;
    }
    if (token && room > 0) token[length] = 0;
    int left = lstrlenW(p);
    MoveMemory(args, p, (left + 1) * sizeof(wchar_t));
    return isSwitch ? HOST_ARG_SWITCH : HOST_ARG_PLAIN;
}

inline std::wstring TrimScriptText(const std::wstring& text) {
    size_t begin = text.find_first_not_of(L" \t\r\n");
    if (begin == std::wstring::npos) return L"";
    size_t end = text.find_last_not_of(L" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// One command line of a script: its number (from 1), the whole line without
// surrounding blanks, its first word and the rest after it.
struct ScriptLine {
    int number;
    std::wstring text;
    std::wstring word;
    std::wstring rest;
};

// The command lines of a script's text; blank lines and lines starting with
// '#' are skipped. A line ends with CR LF, LF or CR alone (as editors on
// Windows, elsewhere and on old Macs save them).
inline std::vector<ScriptLine> ScriptLines(const std::wstring& text) {
    std::vector<ScriptLine> lines;
    size_t start = 0;
    for (int number = 1; start <= text.size(); ++number) {
        size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = TrimScriptText(text.substr(start, end - start));
        start = end + (text.compare(end, 2, L"\r\n") == 0 ? 2 : 1);
        if (line.empty() || line[0] == L'#') continue;
        size_t gap = line.find_first_of(L" \t");
        std::wstring word = line.substr(0, gap);
        std::wstring rest = gap == std::wstring::npos ? L"" : TrimScriptText(line.substr(gap));
        lines.push_back({number, line, word, rest});
    }
    return lines;
}
