#include "host_script.h"

#include <cstdio>
#include <cwchar>
#include <vector>

#include "../../host/script_text.h"
#include "utf.h"

namespace {

struct NamedCommand {
    std::wstring name;
    ScriptCommand command;
};

std::vector<NamedCommand>& Commands() {
    static std::vector<NamedCommand> commands;
    return commands;
}

bool IsAbsolute(const std::wstring& path) {
    return (path.size() > 1 && path[1] == L':') || (!path.empty() && (path[0] == L'\\' || path[0] == L'/'));
}

bool Load(ScriptContext& context, const std::wstring& rest, std::wstring* error) {
    if (rest.empty()) {
        *error = L"load needs a path";
        return false;
    }
    return context.host.Load(ScriptPath(context, rest), error);
}

bool Unload(ScriptContext& context, const std::wstring&, std::wstring* error) {
    if (context.host.Unload()) return true;
    *error = L"nothing is loaded";
    return false;
}

bool Print(ScriptContext& context, const std::wstring& rest, std::wstring* error) {
    if (rest == L"*") {
        for (const auto& variable : context.host.variables) ScriptPrint(variable.name + L" = " + variable.value);
        return true;
    }
    const std::wstring* value = context.host.FindVariable(rest);
    if (!value) {
        *error = L"no variable " + rest;
        return false;
    }
    ScriptPrint(rest + L" = " + *value);
    return true;
}

bool Result(ScriptContext& context, const std::wstring&, std::wstring*) {
    ScriptPrint(context.lastResult);
    return true;
}

bool Echo(ScriptContext&, const std::wstring& rest, std::wstring*) {
    ScriptPrint(rest);
    return true;
}

bool Pump(ScriptContext&, const std::wstring& rest, std::wstring* error) {
    wchar_t* end = nullptr;
    long ms = wcstol(rest.c_str(), &end, 10);
    if (rest.empty() || *end || ms < 0) {
        *error = L"pump needs a number of milliseconds";
        return false;
    }
    StandInHost::Pump((DWORD)ms);
    return true;
}

// Pumps until the file exists, for a minute at most: another program (a
// test) says when the script goes on.
bool WaitFor(ScriptContext& context, const std::wstring& rest, std::wstring* error) {
    if (rest.empty()) {
        *error = L"waitfor needs a file";
        return false;
    }
    std::wstring path = ScriptPath(context, rest);
    DWORD start = GetTickCount();
    while (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (GetTickCount() - start > 60000) {
            *error = L"no file " + path + L" within a minute";
            return false;
        }
        StandInHost::Pump(20);
    }
    return true;
}

// Ends the process at once, with the plug-ins still loaded, as a file
// manager that is closed does: their DllMain sees the process end.
bool Exit(ScriptContext&, const std::wstring& rest, std::wstring* error) {
    wchar_t* end = nullptr;
    long code = wcstol(rest.c_str(), &end, 10);
    if (rest.empty() || *end || code < 0) {
        *error = L"exit needs an exit code";
        return false;
    }
    fflush(stdout);
    ExitProcess(static_cast<UINT>(code));
}

void AddBuiltIns() {
    static bool added = false;
    if (added) return;
    added = true;
    AddScriptCommand(L"load", Load);
    AddScriptCommand(L"unload", Unload);
    AddScriptCommand(L"print", Print);
    AddScriptCommand(L"result", Result);
    AddScriptCommand(L"echo", Echo);
    AddScriptCommand(L"pump", Pump);
    AddScriptCommand(L"waitfor", WaitFor);
    AddScriptCommand(L"exit", Exit);
}

}  // namespace

void AddScriptCommand(const wchar_t* name, ScriptCommand command) { Commands().push_back({name, command}); }

std::wstring ScriptPath(const ScriptContext& context, const std::wstring& path) {
    if (IsAbsolute(path) || context.folder.empty()) return path;
    return context.folder + L"\\" + path;
}

void ScriptPrint(const std::wstring& line) {
    std::string out = Utf8(line) + "\n";
    fwrite(out.data(), 1, out.size(), stdout);
    fflush(stdout);
}

int RunScript(StandInHost& host, const std::wstring& path) {
    AddBuiltIns();
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file) {
        fprintf(stderr, "%s: cannot open the script\n", Utf8(path).c_str());
        return 1;
    }
    std::string bytes;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
    fclose(file);
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);

    size_t slash = path.find_last_of(L"\\/");
    ScriptContext context{host, slash == std::wstring::npos ? L"" : path.substr(0, slash), L""};
    for (const ScriptLine& line : ScriptLines(Utf16(bytes))) {
        int number = line.number;
        const std::wstring& word = line.word;
        const std::wstring& rest = line.rest;
        std::wstring error;
        bool ok = false, known = false;
        for (const NamedCommand& command : Commands())
            if (lstrcmpiW(command.name.c_str(), word.c_str()) == 0) {
                known = true;
                ok = command.command(context, rest, &error);
                break;
            }
        if (!known) {
            if (const StandInHost::Routine* routine = host.Find(word)) {
                known = ok = true;
                std::wstring result;
                host.Call(routine->name, rest, &result);
                if (routine->flags & HOST_ROUTINE_FUNCTION) {
                    context.lastResult = result;
                    ScriptPrint(routine->name + L"(" + rest + L") = " + result);
                }
            } else {
                error = L"unknown command or routine '" + word + L"'";
            }
        }
        if (!ok) {
            fprintf(stderr, "%s:%d: %s\n", Utf8(path).c_str(), number, Utf8(error).c_str());
            return 1;
        }
    }
    return 0;
}
