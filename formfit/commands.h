// The script commands that fill the dialog definitions, their registration
// with the host, and the small parsers they share.
#pragma once

#include <windows.h>

#include "../host/host_api.h"
#include "command_grammar.h"
#include "definitions.h"

// Registers the four commands with the host, in the order the host has
// always seen them: ModifyDialogs (the routine given: the library's starts
// the watcher, a tool's does not), AddControl, AddDialog, AddCondition.
// Answers what the host answered to the last registration.
int RegisterCommands(HostCallback host, HostRoutine modifyDialogs);

int __stdcall AddDialog(HostCall* call);
int __stdcall AddControl(HostCall* call);
int __stdcall AddCondition(HostCall* call);

// The flag bits that one switch of AddDialog sets in its definition's flags
// (/SAVE, /CENTER, /NOSCALE; 0 for the others).
DWORD DialogFlagsOf(const SwitchReading& reading);

// "/X:n", "/Y:n", "/W:n", "/H:n" (letter case-sensitive, "+" allowed after
// the colon) store n into the matching offset of `offsets`. Answers 1 when the
// token has the shape of an offset switch, else 0 and stores nothing.
int ParseOffsetSwitch(ControlEdit& offsets, const wchar_t* token);

// ModifyDialogs' arguments, read as the command reads them (the first
// ARG_LIMIT_CHARS characters, through the host's tokenizer): true when they
// hold its /NARROW switch.
bool ModifyDialogsWantsNarrow(const wchar_t* args);

// Adds one control edit to the current definition, or merges it into the
// edit of the same class and index: the offsets are replaced, a non-empty
// text replaces the stored one. Tests no limit.
void AddControlEdit(const char* className, LONG index, LONG x, LONG y, LONG width, LONG height,
                    const wchar_t* text);
