// formfit-spy check: the formfit lines of a whole start-up script, run
// through formfit's own command code, with every mistake that formfit itself
// would pass over in silence. Lines that are not formfit's are skipped.
#pragma once

#include <string>
#include <vector>

// One finding: the script line (from 1; 0 for the file as a whole) and what
// is wrong with it. A note is said but is no mistake: it does not count.
// A detail is said only when asked (check -v).
struct Finding {
    enum Kind { MISTAKE, NOTE, DETAIL };
    int line;
    std::wstring text;
    Kind kind = MISTAKE;
};

// What check made of a script: its findings in line order, and how many
// formfit lines it read.
struct ScriptCheck {
    std::vector<Finding> findings;
    int formfitLines = 0;
};

// The formfit command that `word` names (any letter case, as the host calls
// routines), or null when it names none.
const wchar_t* FormfitCommandNamed(const std::wstring& word);
// The formfit command that `word` is a near miss of (a letter or two wrong,
// missing, extra or swapped), or null when it is one or is far from all.
const wchar_t* FormfitCommandCloseTo(const std::wstring& word);

// Checks a script's text. Starts from empty definitions (formfit's store is
// reset) and leaves them frozen, as the script would leave them.
ScriptCheck CheckScriptText(const std::wstring& text);
// The same, its mistakes only.
std::vector<Finding> CheckScript(const std::wstring& text);
