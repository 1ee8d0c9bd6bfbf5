#include "command_grammar.h"

#include "definitions.h"
#include "dialog_classes.h"

namespace {

const SwitchRule kDialogSwitches[] = {
    {SWITCH_X, L"/X", SWITCH_OFFSET, L"n"},         {SWITCH_Y, L"/Y", SWITCH_OFFSET, L"n"},
    {SWITCH_W, L"/W", SWITCH_OFFSET, L"n"},         {SWITCH_H, L"/H", SWITCH_OFFSET, L"n"},
    {SWITCH_SAVE, L"/SAVE", SWITCH_VALUED, L"n"},   {SWITCH_CENTER, L"/CENTER", SWITCH_VALUED, L"n"},
    {SWITCH_WAIT, L"/WAIT", SWITCH_VALUED, L"ms"},  {SWITCH_NOSCALE, L"/NOSCALE", SWITCH_BARE, nullptr},
};
const SwitchRule kControlSwitches[] = {
    {SWITCH_X, L"/X", SWITCH_OFFSET, L"n"}, {SWITCH_Y, L"/Y", SWITCH_OFFSET, L"n"},
    {SWITCH_W, L"/W", SWITCH_OFFSET, L"n"}, {SWITCH_H, L"/H", SWITCH_OFFSET, L"n"},
    {SWITCH_QUEUEBTN, L"/QUEUEBTN", SWITCH_BARE, nullptr},
};
const SwitchRule kConditionSwitches[] = {
    {SWITCH_VISIBLE, L"/VISIBLE", SWITCH_VALUED, L"n"},
    {SWITCH_EXISTS, L"/EXISTS", SWITCH_VALUED, L"n"},
    {SWITCH_TEXT, L"/TEXT", SWITCH_BARE, nullptr},
    {SWITCH_PARENT, L"/PARENT", SWITCH_BARE, nullptr},
};
const SwitchRule kModifySwitches[] = {
    {SWITCH_NARROW, L"/NARROW", SWITCH_BARE, nullptr},
};

const wchar_t* const kDialogPlain[] = {L"class", L"title"};
const wchar_t* const kControlPlain[] = {L"class", L"index", L"text"};

template <typename T, int N>
constexpr int CountOf(const T (&)[N]) {
    return N;
}

const CommandGrammar kGrammar[COMMAND_COUNT] = {
    {COMMAND_ADD_DIALOG, L"AddDialog", kDialogSwitches, CountOf(kDialogSwitches), kDialogPlain, CountOf(kDialogPlain)},
    {COMMAND_ADD_CONTROL, L"AddControl", kControlSwitches, CountOf(kControlSwitches), kControlPlain,
     CountOf(kControlPlain)},
    {COMMAND_ADD_CONDITION, L"AddCondition", kConditionSwitches, CountOf(kConditionSwitches), kControlPlain,
     CountOf(kControlPlain)},
    {COMMAND_MODIFY_DIALOGS, L"ModifyDialogs", kModifySwitches, CountOf(kModifySwitches), nullptr, 0},
};

const KindKeyword kKindKeywords[] = {
    {L"DIALOG_COPYMOVE", DIALOG_COPYMOVE},
    {L"DIALOG_COPYMOVE_POST", DIALOG_COPYMOVE_POST},
    {L"DIALOG_COPYMOVE_PINNED", DIALOG_COPYMOVE_PINNED},
};

bool IsBlank(wchar_t c) {
    WORD type = 0;
    return GetStringTypeW(CT_CTYPE1, &c, 1, &type) && (type & C1_BLANK);
}

// The value of a decimal digit of any script, or -1. The platform marks
// digits of every script (full-width, Arabic-Indic, Devanagari ...) as
// decimal; folding maps each onto its ASCII digit, so each counts with its
// true value, not with its distance from '0'.
int DigitValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    WORD type = 0;
    if (!GetStringTypeW(CT_CTYPE1, &c, 1, &type) || !(type & C1_DIGIT)) return -1;
    wchar_t folded[4] = {0, 0, 0, 0};
    int length = FoldStringW(MAP_FOLDDIGITS, &c, 1, folded, 3);
    if (length == 1 && folded[0] >= L'0' && folded[0] <= L'9') return folded[0] - L'0';
    return -1;  // marked as a digit but without a decimal value: ends the number
}

// The name part of a switch token, before its last ':' (cut as a command's
// buffer cuts it), compared with a rule's name in any letter case; `colon`
// receives that ':' or null.
bool NameEquals(const wchar_t* token, const wchar_t* name, const wchar_t** colon) {
    const wchar_t* last = nullptr;
    for (const wchar_t* p = token; *p; ++p)
        if (*p == L':') last = p;
    *colon = last;
    wchar_t head[ARG_BUFFER_CHARS];
    int length = last ? (int)(last - token) : lstrlenW(token);
    if (length > ARG_LIMIT_CHARS) length = ARG_LIMIT_CHARS;
    for (int i = 0; i < length; ++i) head[i] = token[i];
    head[length] = 0;
    return lstrcmpiW(head, name) == 0;
}

}  // namespace

const CommandGrammar& GrammarOf(FormfitCommand command) { return kGrammar[command]; }

FormfitCommand CommandNamed(const wchar_t* name) {
    if (!name) return COMMAND_COUNT;
    for (const CommandGrammar& grammar : kGrammar)
        if (lstrcmpiW(name, grammar.name) == 0) return grammar.command;
    return COMMAND_COUNT;
}

bool HasOffsetShape(const wchar_t* token) {
    return token && token[0] == L'/' && token[1] && token[2] == L':' && token[3];
}

SwitchReading ReadSwitch(FormfitCommand command, const wchar_t* token) {
    SwitchReading reading = {nullptr, 0, L""};
    if (!token || command < 0 || command >= COMMAND_COUNT) return reading;
    const CommandGrammar& grammar = kGrammar[command];
    for (int i = 0; i < grammar.switchCount; ++i) {
        const SwitchRule& rule = grammar.switches[i];
        const wchar_t* colon = nullptr;
        switch (rule.shape) {
            case SWITCH_BARE:
                if (!NameEquals(token, rule.name, &colon) || colon) continue;
                reading.rule = &rule;
                return reading;
            case SWITCH_VALUED:
                if (!NameEquals(token, rule.name, &colon) || !colon) continue;
                reading.rule = &rule;
                reading.valueText = colon + 1;
                reading.value = ParseInt(reading.valueText);
                return reading;
            case SWITCH_OFFSET:
                if (!HasOffsetShape(token) || token[1] != rule.name[1]) continue;
                reading.rule = &rule;
                reading.valueText = token + 3;
                if (*reading.valueText == L'+') ++reading.valueText;
                reading.value = ParseInt(reading.valueText);
                return reading;
        }
    }
    return reading;
}

const SwitchRule* SwitchNamed(FormfitCommand command, const wchar_t* name) {
    if (!name || command < 0 || command >= COMMAND_COUNT) return nullptr;
    const CommandGrammar& grammar = kGrammar[command];
    for (int i = 0; i < grammar.switchCount; ++i)
        if (lstrcmpiW(name, grammar.switches[i].name) == 0) return &grammar.switches[i];
    return nullptr;
}

void DescribeSwitches(FormfitCommand command, wchar_t* out, int outChars) {
    if (!out || outChars <= 0) return;
    out[0] = 0;
    if (command < 0 || command >= COMMAND_COUNT) return;
    const CommandGrammar& grammar = kGrammar[command];
    int used = 0;
    auto append = [&](const wchar_t* text) {
        for (; *text && used < outChars - 1; ++text) out[used++] = *text;
        out[used] = 0;
    };
    for (int i = 0; i < grammar.switchCount; ++i) {
        const SwitchRule& rule = grammar.switches[i];
        if (i) append(L" ");
        append(rule.name);
        if (rule.valueWord) {
            append(L":");
            append(rule.valueWord);
        }
    }
}

const KindKeyword* KindKeywords(int* count) {
    if (count) *count = CountOf(kKindKeywords);
    return kKindKeywords;
}

LONG KindNamed(const wchar_t* token) {
    for (const KindKeyword& keyword : kKindKeywords)
        if (token && lstrcmpiW(token, keyword.word) == 0) return keyword.kind;
    return DIALOG_CUSTOM;
}

const wchar_t* KindKeywordOf(LONG kind) {
    for (const KindKeyword& keyword : kKindKeywords)
        if (keyword.kind == kind) return keyword.word;
    return L"";
}

const char* KindClassName(LONG kind) { return kind == DIALOG_COPYMOVE ? kCopyMoveDialogClassName : ""; }

LONG ParseInt(const wchar_t* text) { return ParseIntChecked(text, nullptr); }

LONG ParseIntChecked(const wchar_t* text, bool* wrapped) {
    if (wrapped) *wrapped = false;
    if (!text) return 0;
    const wchar_t* p = text;
    while (*p && IsBlank(*p)) ++p;
    wchar_t sign = 0;
    if (*p == L'-' || *p == L'+') sign = *p++;
    DWORD value = 0;        // unsigned, so that overflow wraps
    ULONGLONG written = 0;  // the number as written, up to past the 32-bit range
    for (; *p; ++p) {
        int digit = DigitValue(*p);
        if (digit < 0) break;
        value = value * 10u + (DWORD)digit;
        if (written <= 0xFFFFFFFFull) written = written * 10u + (ULONGLONG)digit;
    }
    if (sign == L'-') value = 0u - value;
    if (wrapped) *wrapped = written > (sign == L'-' ? 0x80000000ull : 0x7FFFFFFFull);
    return (LONG)value;
}

const SwitchRule* SwitchRuleOf(FormfitCommand command, SwitchId id) {
    if (command < 0 || command >= COMMAND_COUNT) return nullptr;
    const CommandGrammar& grammar = kGrammar[command];
    for (int i = 0; i < grammar.switchCount; ++i)
        if (grammar.switches[i].id == id) return &grammar.switches[i];
    return nullptr;
}
