// A host of our own for the plug-in libraries: it loads a library, answers
// its callback (registration, tokens, variables, messages) and calls its
// routines. The tools/host program, the tests and the benchmarks all use it.
//
// One StandInHost is current at a time (the callback carries no context, so
// the host that answers it is the most recently constructed one). Create it
// on the thread that is to play the file manager's user-interface thread:
// MainWindow() creates the stand-in main window on the calling thread.
#pragma once

#include <string>
#include <vector>

#include "../../host/host_api.h"

class StandInHost {
public:
    struct Routine {
        std::wstring name;
        DWORD flags;
        HostRoutine routine;
        HMODULE module;
    };
    struct Message {
        DWORD kind;
        std::wstring text;
    };
    struct Variable {
        std::wstring name;
        std::wstring value;
    };

    StandInHost();
    ~StandInHost();  // unloads what it loaded and destroys its main window
    StandInHost(const StandInHost&) = delete;
    StandInHost& operator=(const StandInHost&) = delete;

    static StandInHost* Current();

    // The stand-in file manager's main window, created on first use on the
    // calling thread.
    HWND MainWindow();

    // Loads a library by path and calls its Quorvel_PluginInit. On failure
    // answers false and says why in `error`.
    bool Load(const std::wstring& path, std::wstring* error = nullptr);
    // Several libraries may be loaded at once (the demo loads both).
    // Unload() frees the most recently loaded one and forgets its routines;
    // it answers false when nothing is loaded.
    bool Unload();
    HMODULE Module() const { return modules_.empty() ? nullptr : modules_.back(); }
    int InitResult() const { return initResult_; }

    const Routine* Find(const std::wstring& name) const;  // case-insensitive

    // Calls a registered routine with `args` and a result buffer of
    // `capacity` characters (stated honestly in the HostCall). The result
    // text is what the buffer holds afterwards. Answers false when no such
    // routine is registered.
    bool Call(const std::wstring& name, const std::wstring& args, std::wstring* result = nullptr,
              int capacity = 1024);
    // Same, with a buffer of the caller's own; returns the routine's return
    // value, or -1 when no such routine is registered.
    int CallRaw(const std::wstring& name, const wchar_t* args, wchar_t* buffer, int capacity);

    // Pumps this thread's messages for `ms` milliseconds.
    static void Pump(DWORD ms);

    // What the library did through the callback.
    std::vector<Routine> routines;  // in order of registration
    std::vector<Message> messages;  // in order of arrival
    std::vector<Variable> variables;  // in order of first setting
    std::vector<int> operations;  // every op code received, in order
    const std::wstring* FindVariable(const std::wstring& name) const;  // case-insensitive
    void Clear() { messages.clear(); operations.clear(); }

    bool echo = false;  // print each message as it arrives ("message <kind>: <text>")

    // The host's own tokenizer, on its own: blanks separate tokens, double
    // quotes group and are dropped, a token beginning with '/' is a switch.
    // The progress is kept in `args` itself (what is left is moved to its
    // front). `tokenBytes` is the token buffer's size in bytes.
    static int NextToken(wchar_t* args, wchar_t* token, int tokenBytes);

private:
    static int __cdecl Callback(int op, void* record);
    int Handle(int op, void* record);

    std::vector<HMODULE> modules_;
    HMODULE loading_ = nullptr;
    HWND mainWindow_ = nullptr;
    int initResult_ = 0;
    StandInHost* previous_ = nullptr;
};
