// The stand-in host's line scripts. One command per line; blank lines and
// lines starting with '#' are skipped:
//
//   load <path>          load a plug-in (a relative path is taken from the script's folder)
//   unload               unload the most recently loaded plug-in
//   <Routine> [args]     call a registered routine with the rest of the line as its
//                        argument text; a function's result is printed
//   print <NAME>         print a variable set by a plug-in (print * prints them all)
//   result               print the last function result
//   echo <text>          print a text
//   pump <ms>            pump the main thread's messages for so many milliseconds
//   waitfor <file>       pump until the file exists (a minute at most)
//
// More commands (the stand-in file manager's dialogs) are added with
// AddScriptCommand. A line that cannot be run stops the script with
// "<file>:<line>: <reason>" and exit code 1.
#pragma once

#include <string>

#include "standin_host.h"

struct ScriptContext {
    StandInHost& host;
    std::wstring folder;  // the script's folder, for relative paths
    std::wstring lastResult;
};

// A script command: `rest` is the line after the command word, trimmed.
// Answer false and fill `error` to stop the script.
typedef bool (*ScriptCommand)(ScriptContext& context, const std::wstring& rest, std::wstring* error);

void AddScriptCommand(const wchar_t* name, ScriptCommand command);

// Runs a script file; answers the process exit code (0 on success).
int RunScript(StandInHost& host, const std::wstring& path);

// Resolves a path given in a script against the script's folder.
std::wstring ScriptPath(const ScriptContext& context, const std::wstring& path);

// Prints a line as UTF-8 on standard output.
void ScriptPrint(const std::wstring& line);
