// A definitions file: a start-up script, or the part of one that a user
// writes for quorvel_formfit (AddDialog, AddControl, AddCondition, optionally
// ModifyDialogs with its switch), its formfit lines run through formfit's own
// command code. Blank lines, lines starting with '#' and the lines of other
// commands are skipped.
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

// Reads the file, runs its formfit lines and freezes the definitions as
// ModifyDialogs would, but without touching files, hooks or threads. Refusals
// that formfit sends are printed on standard error as "<file>:<line>:
// <message>" and the rest goes on; with `verbose`, so is a note for each line
// skipped. An unreadable file answers false with "<file>: <reason>" in
// `error`.
bool LoadDefinitionsFile(const std::wstring& path, DefinitionsFile* out, std::wstring* error, bool verbose = false);

// The file's text, read and decoded as text_file.h says; the file that a
// wildcard matched in `resolved`. False with "<file>: <reason>" in `error`
// when the file cannot be read or holds no text.
bool ReadScriptFile(const std::wstring& path, std::wstring* text, std::wstring* error,
                    std::wstring* resolved = nullptr);
