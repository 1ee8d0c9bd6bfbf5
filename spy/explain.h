// formfit-spy explain and preview: which definition applies to a dialog, why
// the earlier ones of its class do not, and what the applying one does at a
// show; preview then does it to the live dialog from outside its process.
#pragma once

#include <windows.h>

#include <string>

#include "../formfit/show_plan.h"
#include "definitions_file.h"

struct ExplainOptions {
    std::wstring fileManagerIni;  // where ShowCopyOptions is read; empty: not pinned
    std::wstring positionFile;    // --pos: show what it holds for the sections; empty: not read
    bool preview = false;         // apply the layout to the dialog
    HWND mainWindow = nullptr;    // --main: the file manager's main window; null: found from the dialog
};

// Prints the explanation (and with `preview` applies it, checking every
// change). Answers the exit code: 0 when a definition applies (and preview
// made every change), 1 when none does, 3 when preview could not make a
// change: each such change and why is said on standard error.
int ExplainDialog(HWND dialog, const DefinitionsFile& file, const ExplainOptions& options);

// What formfit decides at a show of `dialog` as it stands now, read from
// outside its process.
void PlanShowOutside(HWND dialog, const ExplainOptions& options, ShowPlan* plan);
// The explanation of a plan made earlier for `dialog` (the dialog may have
// changed since); the exit code as ExplainDialog answers it.
int ExplainPlan(HWND dialog, const DefinitionsFile& file, const ExplainOptions& options, const ShowPlan& plan);
// An earlier definition that does not apply, in explain's words:
// "definition 1 (line 2): condition 1 (...) fails: <why>".
std::wstring RejectionText(const DefinitionsFile& file, const RejectedDefinition& rejected, HWND dialog);
// The plan in one line: "definition 2 (line 4) applies: 3 controls moved or
// resized, title "Copy", ...", or why no definition applies.
std::wstring ExplainInOneLine(const DefinitionsFile& file, const ShowPlan& plan, HWND dialog);
