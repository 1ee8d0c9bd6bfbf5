// The grammar of formfit's four script commands, as tables: for each command
// its name, the switches it reads (with a value or without one, and whether
// their letter case counts), its plain tokens in order, and how much of its
// argument text it reads at all. The commands parse by these tables, and
// formfit-spy takes from them every word it says about switches: a new
// switch is one row here.
#pragma once

#include <windows.h>

enum {
    // A command reads at most this many characters of its argument text;
    // whatever stands after them is lost before the first token is read.
    ARG_LIMIT_CHARS = 63,
    // A buffer that holds the characters read and their terminator.
    ARG_BUFFER_CHARS = ARG_LIMIT_CHARS + 1,
};

enum FormfitCommand {
    COMMAND_ADD_DIALOG,
    COMMAND_ADD_CONTROL,
    COMMAND_ADD_CONDITION,
    COMMAND_MODIFY_DIALOGS,
    COMMAND_COUNT,  // also: no formfit command
};

enum SwitchId {
    SWITCH_X,
    SWITCH_Y,
    SWITCH_W,
    SWITCH_H,
    SWITCH_SAVE,
    SWITCH_CENTER,
    SWITCH_WAIT,
    SWITCH_NOSCALE,
    SWITCH_QUEUEBTN,
    SWITCH_VISIBLE,
    SWITCH_EXISTS,
    SWITCH_TEXT,
    SWITCH_PARENT,
    SWITCH_NARROW,
};

enum SwitchShape {
    // The name alone, in any letter case ("/noscale" is /NOSCALE); with a
    // ':' it is not read.
    SWITCH_BARE,
    // The name in any letter case, a ':' and a value; the name is what
    // stands before the token's last ':', the value what follows it. Without
    // a ':' it is not read.
    SWITCH_VALUED,
    // '/', the one letter of the name in upper case exactly, ':' and a
    // number (one '+' before it is allowed): "/X:20". The number is what
    // follows the first ':'.
    SWITCH_OFFSET,
};

struct SwitchRule {
    SwitchId id;
    const wchar_t* name;       // as the user writes it, in upper case: "/SAVE"
    SwitchShape shape;
    const wchar_t* valueWord;  // what the value is called in a usage ("n", "ms"); null when bare
};

struct CommandGrammar {
    FormfitCommand command;
    const wchar_t* name;  // as the host registers it: "AddDialog"
    const SwitchRule* switches;
    int switchCount;
    const wchar_t* const* plainTokens;  // what each plain token is, in order: "class", "title"
    int plainCount;                     // plain tokens after these are not read
};

// 0 <= command < COMMAND_COUNT.
const CommandGrammar& GrammarOf(FormfitCommand command);
// The command that `name` names in any letter case, as the host calls
// routines; COMMAND_COUNT when it names none.
FormfitCommand CommandNamed(const wchar_t* name);

// True when a switch of this shape is read only with a value.
inline bool SwitchTakesValue(const SwitchRule& rule) { return rule.shape != SWITCH_BARE; }
// True when the switch is read only in the letter case of its name.
inline bool SwitchCaseCounts(const SwitchRule& rule) { return rule.shape == SWITCH_OFFSET; }

// What a command makes of one switch token.
struct SwitchReading {
    const SwitchRule* rule;  // null: the command passes over the token
    LONG value;              // ParseInt of valueText; 0 for a bare switch
    const wchar_t* valueText;  // inside the token: the text the value is read from; "" for a bare switch
};
SwitchReading ReadSwitch(FormfitCommand command, const wchar_t* token);

// The switch of `command` whose name is `name` in any letter case (a name
// without ':' and value), or null.
const SwitchRule* SwitchNamed(FormfitCommand command, const wchar_t* name);

// True when `token` has the shape of an offset switch, whatever its letter:
// '/', one character, ':' and at least one more character.
bool HasOffsetShape(const wchar_t* token);

// The usage of a command's switches, in table order: "/X:n /Y:n /NOSCALE".
// Cut to fit `outChars`; "" for a command without switches.
void DescribeSwitches(FormfitCommand command, wchar_t* out, int outChars);

// The keywords of AddDialog's first plain token: each names a built-in kind
// of dialog. Any other first token is a class name.
struct KindKeyword {
    const wchar_t* word;
    LONG kind;  // DialogKind
};
const KindKeyword* KindKeywords(int* count);
// The kind that `token` names in any letter case, or DIALOG_CUSTOM.
LONG KindNamed(const wchar_t* token);
// The keyword of a built-in kind ("DIALOG_COPYMOVE_POST"), or "" for a custom one.
const wchar_t* KindKeywordOf(LONG kind);
// The class name that a built-in kind stands for ("" for the kinds that are
// found by kind, never by class).
const char* KindClassName(LONG kind);

// Decimal text to a signed 32-bit value: leading blanks, an optional sign,
// then digits (of any script, each at its own digit value); the rest is
// ignored, overflow wraps, no digits give 0.
LONG ParseInt(const wchar_t* text);
// ParseInt, and whether the number as written lies outside the signed
// 32-bit range, so that the value read wrapped.
LONG ParseIntChecked(const wchar_t* text, bool* wrapped);

// The rule of switch `id` of `command`, or null when the command has none.
const SwitchRule* SwitchRuleOf(FormfitCommand command, SwitchId id);
