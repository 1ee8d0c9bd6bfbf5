// A definitions file: the script lines a user writes for quorvel_formfit
// (AddDialog, AddControl, AddCondition, optionally ModifyDialogs with its
// switch), run through formfit's own command code. Blank lines and lines
// starting with '#' are skipped.
#pragma once

#include <string>
#include <vector>

struct DefinitionsFile {
    std::wstring path;
    bool narrow = false;          // ModifyDialogs /NARROW
    bool builtIn = false;         // no AddDialog: the built-in copy/move layout was installed
    int modifyLine = 0;           // the line of ModifyDialogs, 0 when the file has none
    std::vector<int> lines;       // the AddDialog line of each definition the file made
    std::vector<std::wstring> texts;  // that line as written
};

// Reads the file, runs its lines and freezes the definitions as ModifyDialogs
// would, but without touching files, hooks or threads. Refusals that formfit
// sends are printed on standard error as "<file>:<line>: <message>" and the
// rest goes on. Any other line, or an unreadable file, answers false with
// "<file>:<line>: <reason>" in `error` (line 0 when the file cannot be read).
bool LoadDefinitionsFile(const std::wstring& path, DefinitionsFile* out, std::wstring* error);

// The file's bytes as text: UTF-16 with its byte-order mark, UTF-8 (with or
// without one), else the system's ANSI code page.
std::wstring DecodeScriptBytes(const std::string& bytes);
