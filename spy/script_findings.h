// The mistakes in a formfit line's text that make formfit take something
// else than the writer meant as a title, a text, a class or an index: a
// switch with the wrong lead character or a blank after its colon, a double
// quote that is never closed, a comment at the end of the line, typographic
// quotes, invisible characters, a keyword of the built-in dialogs written
// almost right. Tokens are split by the host's own tokenizer, and what a
// command makes of them comes from formfit's grammar.
#pragma once

#include <string>
#include <vector>

#include "../formfit/command_grammar.h"
#include "script_check.h"

// A user's text as a finding quotes it: in double quotes, invisible and
// control characters shown as <U+00A0>, and at most about 60 characters
// (a longer text is cut and ends in "...").
std::wstring Cite(const std::wstring& text);

// Edits (a letter changed, added, dropped, or two neighbours swapped) that
// turn one word into the other, without regard to case. Exact up to
// kEditDistanceExactUpTo; for words whose lengths differ by more, the
// difference of their lengths (which is no more than the distance).
const int kEditDistanceExactUpTo = 16;
int EditDistance(const std::wstring& a, const std::wstring& b);

// One token of an argument text as the host's tokenizer hands it over, with
// the text it was cut from (quotes and all) and its place among the plain
// tokens (-1 for a switch).
struct ArgToken {
    int kind;             // HOST_ARG_PLAIN or HOST_ARG_SWITCH
    std::wstring text;    // as the command receives it
    std::wstring raw;     // as written, without the blanks around it
    int plainPosition;    // 0, 1, 2 ... among the plain tokens; -1 for a switch
};
std::vector<ArgToken> ArgTokensOf(const std::wstring& args);

// Findings about the argument text `args` that a line of `command` hands
// formfit (its first characters up to the limit; `wholeLine` is all of it),
// added to `out` for `line`. `explained[i]` is set for each token (of
// ArgTokensOf(args)) that a finding here has accounted for, so that the
// general checks of switches and surplus tokens pass it over.
void FindTextMistakes(int line, FormfitCommand command, const std::wstring& args, const std::wstring& wholeLine,
                      std::vector<Finding>* out, std::vector<bool>* explained);

// A finding for each line of `text` (any line: a comment, a line of the
// host's own) that holds a control character or half of a character of two
// UTF-16 units: no script's text holds them, and no one sees them. A
// character that a finding of that line in `out` names already is not said
// again.
void FindStrayCharacters(const std::wstring& text, std::vector<Finding>* out);

// For a line whose first word names no formfit command: a formfit command
// that invisible characters hide from the host. Adds a finding and answers
// true when there is one.
bool FindHiddenCommand(int line, const std::wstring& word, std::vector<Finding>* out);
