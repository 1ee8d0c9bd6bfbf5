#include "script_check.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "../formfit/command_grammar.h"
#include "../formfit/commands.h"
#include "../formfit/definition_phase.h"
#include "../formfit/definitions.h"
#include "../formfit/matching.h"
#include "../host/host_ops.h"
#include "console_text.h"
#include "host_side.h"
#include "look_alikes.h"
#include "text_file.h"
#include "script_findings.h"
#include "store_findings.h"

namespace {

typedef FormfitCommand Command;
const Command ADD_DIALOG = COMMAND_ADD_DIALOG, ADD_CONTROL = COMMAND_ADD_CONTROL,
              ADD_CONDITION = COMMAND_ADD_CONDITION, MODIFY_DIALOGS = COMMAND_MODIFY_DIALOGS,
              NOT_FORMFIT = COMMAND_COUNT;

Command CommandOf(const std::wstring& word) { return CommandNamed(word.c_str()); }

// The switches a command reads, as the user writes them: "/X:n /NOSCALE".
std::wstring SwitchesRead(Command command) {
    wchar_t text[256];
    DescribeSwitches(command, text, 256);
    return text;
}

// The plain tokens a command reads, in order: "two plain tokens (class, title)".
std::wstring PlainRead(Command command) {
    const CommandGrammar& grammar = GrammarOf(command);
    const wchar_t* const counts[] = {L"no", L"one", L"two", L"three", L"four"};
    int n = grammar.plainCount;
    std::wstring out = std::wstring(n < 5 ? counts[n] : std::to_wstring(n).c_str()) + L" plain token" + (n == 1 ? L"" : L"s");
    if (n == 0) return L"no plain token";
    out += L" (";
    for (int i = 0; i < n; ++i) out += (i ? L", " : L"") + std::wstring(grammar.plainTokens[i]);
    return out + L")";
}

// Words for the offset switches that people write out.
const struct {
    const wchar_t* word;
    const wchar_t* name;
} kOffsetWords[] = {{L"/WIDTH", L"/W"}, {L"/HEIGHT", L"/H"}, {L"/LEFT", L"/X"}, {L"/TOP", L"/Y"}};

std::wstring Upper(const std::wstring& text) {
    std::wstring out = text;
    for (wchar_t& c : out) c = (wchar_t)towupper(c);
    return out;
}

// The part of a line's argument text that formfit reads: what its command's
// buffer keeps, cut where the command cuts it.
std::wstring ReadByFormfit(const std::wstring& args) {
    wchar_t kept[ARG_BUFFER_CHARS];
    CopyArgumentText(kept, args.c_str(), ARG_BUFFER_CHARS);
    return kept;
}

struct Token {
    int kind;  // HOST_ARG_PLAIN or HOST_ARG_SWITCH
    std::wstring text;
};

// The tokens of the first `limit` characters of `args`, split as the host
// splits them for a routine whose buffers hold `limit` characters.
std::vector<Token> TokensOf(const std::wstring& args, size_t limit) {
    std::vector<wchar_t> text(args.begin(), args.begin() + std::min(args.size(), limit));
    text.push_back(0);
    std::vector<wchar_t> token(limit + 1, 0);
    std::vector<Token> out;
    for (;;) {
        int kind = HostStyleNextToken(text.data(), token.data(), (int)(token.size() * sizeof(wchar_t)));
        if (kind == HOST_ARG_END) return out;
        out.push_back({kind, token.data()});
    }
}

bool IsDigit(wchar_t c) {
    WORD type = 0;
    return GetStringTypeW(CT_CTYPE1, &c, 1, &type) && (type & C1_DIGIT);
}

// A number as formfit's parser takes it whole: a sign, then digits only.
bool IsPlainNumber(const std::wstring& text) {
    size_t i = text.size() && (text[0] == L'-' || text[0] == L'+') ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (!IsDigit(text[i])) return false;
    return true;
}

// How much of a formfit line's arguments the check looks at: far more than
// formfit reads.
const size_t kLineCharsLookedAt = 1024;

// A token as written, or cited when it is long.
std::wstring Short(const std::wstring& text) { return text.size() > 60 ? Cite(text) : text; }

class Checker {
public:
    std::vector<Finding> findings;

    void Add(int line, const std::wstring& text, Finding::Kind kind = Finding::MISTAKE) {
        findings.push_back({line, text, kind});
    }

    // "Х (U+0425, CYRILLIC CAPITAL LETTER HA), which only looks like the Latin X"
    static std::wstring LookAlikes(const std::wstring& text) {
        std::wstring which = LookAlikesIn(text);
        bool several = which.find(L") and ") != std::wstring::npos;
        return which + (several ? L", which only look like " : L", which only looks like ") + WhatTheyLookLike(text);
    }

    // What formfit makes of one switch; adds a finding when it does not read
    // it as written.
    void CheckSwitch(int line, Command command, const std::wstring& token) {
        const wchar_t* name = GrammarOf(command).name;
        size_t colon = token.rfind(L':');  // formfit splits a switch at its last colon
        bool hasValue = colon != std::wstring::npos;
        std::wstring head = hasValue ? token.substr(0, colon) : token;
        std::wstring value = hasValue ? token.substr(colon + 1) : L"";

        // Read as written.
        SwitchReading reading = ReadSwitch(command, token.c_str());
        if (reading.rule) {
            const SwitchRule& rule = *reading.rule;
            if (rule.id == SWITCH_VISIBLE || rule.id == SWITCH_EXISTS) {
                if (value == L"0" || value == L"1") return;
                Add(line, std::wstring(name) + L" reads " + token + L" as " + head + L":" +
                              (reading.value == 1 ? L"1" : L"0") + L": only 1 and 0 are meant (" +
                              (rule.id == SWITCH_VISIBLE ? L"every value but 1 asks for a hidden window)"
                                                         : L"every value but 1 asks for a missing window)"));
                return;
            }
            if (SwitchTakesValue(rule)) CheckValue(line, token, reading.valueText);
            return;
        }

        // Not read: say why. Letters of another script that look like the
        // switch's own first, as the user cannot see them.
        std::wstring latin = WithLatinLooks(token);
        if (latin != token) {
            if (!ReadSwitch(command, latin.c_str()).rule && HasOffsetShape(latin.c_str()))
                latin[1] = (wchar_t)towupper(latin[1]);
            if (ReadSwitch(command, latin.c_str()).rule) {
                Add(line, token + L" holds " + LookAlikes(token) + L": " + name + L" does not read the switch " +
                              token + L"; write " + latin);
                return;
            }
        }
        const SwitchRule* offset = HasOffsetShape(token.c_str()) ? SwitchNamed(command, token.substr(0, 2).c_str()) : nullptr;
        if (offset && SwitchCaseCounts(*offset)) {
            std::wstring upper = token;
            upper[1] = offset->name[1];
            Add(line, std::wstring(name) + L" reads " + upper.substr(0, 3) + offset->valueWord +
                          L" only in upper case: " + token + L" is not read; write " + upper);
            return;
        }
        if (const SwitchRule* known = SwitchNamed(command, head.c_str())) {
            if (SwitchTakesValue(*known))
                Add(line, std::wstring(name) + L" reads " + known->name + L" only with a value, such as " +
                              known->name + L":1: " + token + L" is not read");
            else
                Add(line, std::wstring(name) + L" reads " + known->name + L" without a value: " + token +
                              L" is not read; write " + known->name);
            return;
        }
        const CommandGrammar& grammar = GrammarOf(command);
        bool offsetCommand = SwitchRuleOf(command, SWITCH_X) != nullptr;
        std::wstring upperHead = Upper(head);
        std::wstring suggestion;
        if (offsetCommand)
            for (const auto& word : kOffsetWords)
                if (upperHead == word.word) suggestion = word.name + std::wstring(hasValue ? L":" + value : L":n");
        for (int k = 0; suggestion.empty() && k < grammar.switchCount; ++k) {
            const SwitchRule& candidate = grammar.switches[k];
            if (lstrlenW(candidate.name) < 5 || EditDistance(head, candidate.name) > 2) continue;
            suggestion = candidate.name +
                         (SwitchTakesValue(candidate) ? (hasValue ? L":" + value : std::wstring(L":n")) : std::wstring());
        }
        Add(line, std::wstring(name) + L" does not read the switch " + token +
                      (suggestion.empty() ? L"" : L" (did you mean " + suggestion + L"?)") + L"; it reads " +
                      SwitchesRead(command));
    }

    void CheckValue(int line, const std::wstring& token, const std::wstring& value) {
        if (IsPlainNumber(value)) return;
        // Control characters are said on their line, with what they are.
        std::wstring clean;
        for (size_t i = 0; i < value.size(); ++i)
            if (StrayCharacterAt(value, i) != i) clean += value[i];
        if (clean != value && IsPlainNumber(clean) && ParseInt(clean.c_str()) == ParseInt(value.c_str())) return;
        std::wstring latin = WithLatinLooks(value);
        if (latin != value && IsPlainNumber(latin)) {
            Add(line, token + L" holds " + LookAlikes(value) +
                          Format(L": formfit reads the value as %ld; write ", ParseInt(value.c_str())) +
                          token.substr(0, token.size() - value.size()) + latin);
            return;
        }
        Add(line, L"the value of " + token + L" is not a number: formfit reads " +
                      Format(L"%ld", ParseInt(value.c_str())));
    }

    // Index, class and surplus plain tokens.
    void CheckPlain(int line, Command command, const std::vector<std::wstring>& plain,
                    const std::vector<bool>& plainExplained, const std::wstring& firstAsWritten, bool onParent) {
        const wchar_t* name = GrammarOf(command).name;
        if ((command == ADD_CONTROL || command == ADD_CONDITION) && QuotedWithItsIndex(line, command, plain, firstAsWritten))
            return;
        for (size_t i = GrammarOf(command).plainCount; i < plain.size(); ++i) {
            if (plainExplained[i]) continue;
            std::wstring why = std::wstring(name) + L" reads " + PlainRead(command) + L": " + Cite(plain[i]) + L" is not read";
            const SwitchRule* named = SwitchNamed(command, (L"/" + plain[i]).c_str());
            if (command == MODIFY_DIALOGS && named) why += std::wstring(L"; the switch is ") + named->name;
            else if (command != MODIFY_DIALOGS) why += L"; a text with blanks needs double quotes";
            Add(line, why);
        }
        if (command == ADD_CONTROL) {
            if (plain.empty()) {
                Add(line, L"AddControl names no control: it needs a class and an index, such as AddControl TButton 1");
            } else if (plain.size() < 2) {
                Add(line, L"AddControl " + plain[0] + L" has no index and changes no control: give which " + plain[0] +
                              L" it is, 1 for the first");
            } else if (ParseInt(plain[1].c_str()) <= 0) {
                Add(line, L"AddControl's index " + Cite(plain[1]) + L" is not a positive number (formfit reads " +
                              Format(L"%ld", ParseInt(plain[1].c_str())) + L") and finds no control: 1 is the first " +
                              plain[0]);
            } else if (!IsPlainNumber(plain[1])) {
                Add(line, L"AddControl's index " + Cite(plain[1]) + L" is not a number: formfit reads " +
                              Format(L"%ld", ParseInt(plain[1].c_str())));
            }
        } else if (command == ADD_CONDITION) {
            std::wstring base = onParent ? L"the dialog's parent" : L"the dialog itself";
            if (plain.empty()) {
                Add(line, L"AddCondition names no window: it needs a class and an index, such as AddCondition TButton 1 "
                          L"(index 0 tests " + base + L")");
            } else if (plain.size() < 2) {
                Add(line, L"AddCondition " + plain[0] + L" has no index: give which " + plain[0] +
                              L" it tests, 1 for the first (0 tests " + base + L")");
            } else if (!IsPlainNumber(plain[1])) {
                LONG read = ParseInt(plain[1].c_str());
                Add(line, L"AddCondition's index " + Cite(plain[1]) + L" is not a number: formfit reads " +
                              Format(L"%ld", read) +
                              (read <= 0 ? L", which tests " + base + L", not a " + plain[0] : std::wstring()));
            } else if (ParseInt(plain[1].c_str()) <= 0 && !plain[0].empty() && !NamesTheDialog(plain[0], onParent)) {
                // Often a count from zero, meant as the first of the class.
                Add(line, L"AddCondition " + plain[0] + L" " + plain[1] + L" tests " + base + L": with the index " +
                              plain[1] + L" formfit does not look at the class " + plain[0] + L"; the first " + plain[0] +
                              L" is 1",
                    Finding::NOTE);
            }
        }
    }

    // True when a condition's class is that of the dialog it tests itself:
    // the writer means the dialog, and the index 0 is no slip.
    static bool NamesTheDialog(const std::wstring& className, bool onParent) {
        const DialogDef* def = DefinitionBeingWritten();
        if (onParent || !def) return false;
        wchar_t own[CLASS_NAME_BYTES];
        if (!MultiByteToWideChar(CP_ACP, 0, def->className, -1, own, CLASS_NAME_BYTES)) return false;
        return lstrcmpiW(own, className.c_str()) == 0;
    }

    // `AddControl "TButton 1"`: the quotes made one token of the class and
    // the index, and formfit reads that as the class. True when said.
    bool QuotedWithItsIndex(int line, Command command, const std::vector<std::wstring>& plain,
                            const std::wstring& firstAsWritten) {
        if (plain.empty() || firstAsWritten.find(L'"') == std::wstring::npos) return false;
        const std::wstring& joined = plain[0];
        size_t gap = joined.find_last_of(L" \t");
        if (gap == std::wstring::npos || gap == 0) return false;
        std::wstring className = TrimScriptText(joined.substr(0, gap)), index = joined.substr(gap + 1);
        if (className.empty() || !IsPlainNumber(index)) return false;
        const wchar_t* name = GrammarOf(command).name;
        std::wstring written = std::wstring(name) + L" " + className + L" " + index;
        for (size_t i = 1; i < plain.size() && i < 2; ++i)
            written += L" " + (plain[i].find_first_of(L" \t") == std::wstring::npos ? plain[i] : L"\"" + plain[i] + L"\"");
        Add(line, std::wstring(name) + L" " + firstAsWritten + L" has no index" +
                      (plain.size() > 1 ? L" of its own" : L"") +
                      L": the double quotes joined the class and the index into one token, and formfit takes all of " +
                      Cite(joined) + L" as the class, which no window has" +
                      (plain.size() > 1 ? L", and " + Cite(plain[1]) + L" as the index" : std::wstring()) +
                      L"; write " + written);
        return true;
    }

    // The part of the argument text that formfit never reads.
    void CheckLength(int line, const std::wstring& rest, size_t length) {
        std::wstring kept = ReadByFormfit(rest);
        if (kept.size() == length) return;
        std::wstring finding = Format(L"the arguments have %d characters and formfit reads the first %d: ",
                                      (int)length, (int)kept.size()) +
                               Cite(rest.substr(kept.size())) + L" is lost";
        std::vector<Token> whole = TokensOf(rest, rest.size()), read = TokensOf(kept, kept.size());
        if (!read.empty() && read.size() <= whole.size() && read.back().text != whole[read.size() - 1].text)
            finding += L", and " + Short(whole[read.size() - 1].text) + L" arrives as " + Short(read.back().text);
        Add(line, finding);
    }
};

}  // namespace

const wchar_t* FormfitCommandNamed(const std::wstring& word) {
    Command command = CommandOf(word);
    return command == NOT_FORMFIT ? nullptr : GrammarOf(command).name;
}

const wchar_t* FormfitCommandCloseTo(const std::wstring& word) {
    if (CommandOf(word) != NOT_FORMFIT) return nullptr;
    for (int c = 0; c < COMMAND_COUNT; ++c)
        if (EditDistance(word, GrammarOf(Command(c)).name) <= 2) return GrammarOf(Command(c)).name;
    return nullptr;
}

std::vector<Finding> CheckScript(const std::wstring& text) {
    std::vector<Finding> findings = CheckScriptText(text).findings;
    findings.erase(std::remove_if(findings.begin(), findings.end(),
                                  [](const Finding& f) { return f.kind != Finding::MISTAKE; }),
                   findings.end());
    return findings;
}

ScriptCheck CheckScriptText(const std::wstring& text) {
    ScriptCheck result;
    ResetDefinitions();
    LinkFormfitToSpy(nullptr);
    Checker check;
    StoreFindings store;
    int modifyLine = 0, lastFormfitLine = 0;
    std::vector<int> definitionLines;  // the AddDialog line of each definition
    std::vector<int> hostLines;        // the lines of the host's own commands
    for (const ScriptLine& scriptLine : ScriptLines(text)) {
        int line = scriptLine.number;
        Command command = CommandOf(scriptLine.word);
        if (command == NOT_FORMFIT) {
            hostLines.push_back(line);
            Command meant = CommandOf(WithLatinLooks(scriptLine.word));
            if (meant != NOT_FORMFIT) {
                check.Add(line, scriptLine.word + L" holds " + Checker::LookAlikes(scriptLine.word) +
                                    L": the host finds no command " + scriptLine.word + L", and formfit never sees this " +
                                    GrammarOf(meant).name + L" line");
                continue;
            }
            if (FindHiddenCommand(line, scriptLine.word, &check.findings)) continue;
            if (const wchar_t* close = FormfitCommandCloseTo(scriptLine.word))
                check.Add(line, scriptLine.word + L" is no formfit command (did you mean " + close +
                                    L"?): formfit never sees this line");
            continue;
        }
        lastFormfitLine = line;
        ++result.formfitLines;
        if (modifyLine) {
            check.Add(line, Format(L"formfit ignores this line: ModifyDialogs at line %d ended the definitions", modifyLine));
            continue;
        }

        // The line as formfit reads it: the first characters up to the limit, in tokens.
        // Of a longer line, what follows the characters formfit reads is
        // looked at as far as it tells what the cut does to a token or a
        // quote: the host's tokenizer takes time that grows with the square
        // of a line's length, and a line may be megabytes long.
        const std::wstring rest = scriptLine.rest.substr(0, kLineCharsLookedAt);
        check.CheckLength(line, rest, scriptLine.rest.size());
        const std::wstring kept = ReadByFormfit(rest);
        std::vector<bool> explained;  // by the findings about the text formfit reads, per token
        FindTextMistakes(line, command, kept, rest, &check.findings, &explained);
        std::vector<Token> whole = TokensOf(rest, rest.size());
        std::vector<Token> read = TokensOf(kept, kept.size());
        std::vector<std::wstring> plain;
        std::vector<bool> plainExplained;
        std::wstring firstAsWritten;  // the first plain token, quotes and all
        for (const ArgToken& token : ArgTokensOf(kept))
            if (token.plainPosition == 0) firstAsWritten = token.raw;
        bool onParent = false, narrow = false;
        for (size_t i = 0; i < read.size(); ++i) {
            bool cut = i >= whole.size() || whole[i].text != read[i].text;  // said already
            bool said = i < explained.size() && explained[i];
            if (read[i].kind == HOST_ARG_PLAIN) {
                plain.push_back(read[i].text);
                plainExplained.push_back(said);
                continue;
            }
            const SwitchRule* rule = ReadSwitch(command, read[i].text.c_str()).rule;
            if (rule && rule->id == SWITCH_PARENT) onParent = true;
            if (rule && rule->id == SWITCH_NARROW) narrow = true;
            if (!cut && !said) check.CheckSwitch(line, command, read[i].text);
        }
        check.CheckPlain(line, command, plain, plainExplained, firstAsWritten, onParent);

        if (command == MODIFY_DIALOGS) {
            modifyLine = line;
            if (narrow && DefinitionCount() > 0)
                check.Add(line, L"/NARROW changes nothing here: the script defines dialogs of its own, and the narrow "
                                L"built-in layout is used only without any AddDialog");
            // As ModifyDialogs freezes them, without its files, hook and thread.
            EndDefinitionPhase(DefinitionCount() == 0 && narrow);
            continue;
        }

        // Through formfit's own command.
        int definitionsBefore = DefinitionCount();
        const DialogDef* current = DefinitionBeingWritten();
        LONG conditionsBefore = current ? current->conditionCount : 0;
        std::vector<std::wstring> messages;
        store.Before(command);
        RunCommand(GrammarOf(command).name, rest, &messages);
        store.After(line, command, ArgTokensOf(kept), !messages.empty(), &check.findings);
        for (const std::wstring& message : messages) check.Add(line, L"formfit refuses this line: " + message);
        if (command == ADD_DIALOG && DefinitionCount() > definitionsBefore) definitionLines.push_back(line);
        if (command == ADD_CONDITION && messages.empty() && current && current->conditionCount == conditionsBefore)
            check.Add(line, L"AddCondition stores no condition without /VISIBLE:n, /EXISTS:n or /TEXT; what it "
                            L"gives (class, index, text, /PARENT) stays behind for the next AddCondition");
    }
    if (lastFormfitLine && !modifyLine)
        check.Add(lastFormfitLine, L"the script has no ModifyDialogs after this line: formfit changes no dialog "
                                   L"before ModifyDialogs ends the definitions");
    if (!modifyLine) EndDefinitionPhase(false);

    store.AtEnd(definitionLines, hostLines, &check.findings);
    FindStrayCharacters(text, &check.findings);

    if (!result.formfitLines) {
        std::wstring commands;
        for (int c = 0; c < COMMAND_COUNT; ++c) commands += (c ? L", " : L"") + std::wstring(GrammarOf(Command(c)).name);
        check.Add(0, L"no formfit line in this file (" + commands + L"): is it the start-up script that loads "
                     L"quorvel_formfit?");
    }
    std::stable_sort(check.findings.begin(), check.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    result.findings = check.findings;
    return result;
}
