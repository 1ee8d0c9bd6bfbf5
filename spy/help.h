// formfit-spy's own help: one row per command (its usage line, what it does,
// its options and its exit codes), from which the usage summary, `help` and
// `help <command>` are printed. A new command is one more row in help.cpp.
#pragma once

#include <string>

// The usage of one command (any letter case), with the target options where
// it takes a target, as printed after a mistake on its command line; "" when
// no command has that name.
std::wstring UsageOf(const std::wstring& command);

// The names of all commands: "check, list, ..., --version".
std::wstring CommandNames();

// `formfit-spy help`: every command in a line or two, and how to learn more.
std::wstring HelpOverview();

// `formfit-spy help <command>`: the command's usage, what it does, its
// options and exit codes. False when no command has that name.
bool HelpForCommand(const std::wstring& name, std::wstring* text);
