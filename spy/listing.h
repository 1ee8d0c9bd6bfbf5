// formfit-spy list: a dialog as formfit counts it.
#pragma once

#include <windows.h>

#include <string>

#include "../formfit/command_grammar.h"

// Prints the dialog, its descendants in formfit's counting order and a
// skeleton of definition lines; with `tsv` only the controls, tab-separated.
void PrintListing(HWND dialog, bool tsv);

// A class name as a script token: in double quotes when it holds a blank.
std::wstring ClassToken(const std::wstring& cls);

// The script line `command args` when formfit reads all of `args`; else
// false, and `line` is a comment that says why no line can name the class
// (formfit cuts its argument text, and a cut class never matches).
bool ScriptLine(FormfitCommand command, const std::wstring& args, std::wstring* line);

// "client width 600: scale 604/532": the scale formfit takes for a dialog of
// that client width.
std::wstring ClientWidthAndScale(LONG clientWidth);
