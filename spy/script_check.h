// formfit-spy check: the formfit lines of a whole start-up script, run
// through formfit's own command code, with every mistake that formfit itself
// would pass over in silence. Lines that are not formfit's are skipped.
#pragma once

#include <string>
#include <vector>

// One finding: the script line (from 1) and what is wrong with it.
struct Finding {
    int line;
    std::wstring text;
};

// The formfit command that `word` names (any letter case, as the host calls
// routines), or null when it names none.
const wchar_t* FormfitCommandNamed(const std::wstring& word);
// The formfit command that `word` is a near miss of (a letter or two wrong,
// missing, extra or swapped), or null when it is one or is far from all.
const wchar_t* FormfitCommandCloseTo(const std::wstring& word);

// Checks a script's text and answers its findings in line order. Starts from
// empty definitions (formfit's store is reset) and leaves them frozen, as
// the script would leave them.
std::vector<Finding> CheckScript(const std::wstring& text);
