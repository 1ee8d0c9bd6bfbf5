#include "script_findings.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <cwctype>

#include "../host/host_api.h"
#include "../formfit/definitions.h"
#include "../host/script_text.h"
#include "console_text.h"
#include "look_alikes.h"
#include "text_file.h"

namespace {

// Characters that show as nothing, or as a blank the host does not split at.
enum InvisibleKind { SPACE_LIKE, ZERO_WIDTH, SOFT_HYPHEN, DIRECTION, CONTROL };

struct InvisibleChar {
    wchar_t c;
    const wchar_t* name;
    InvisibleKind kind;
};

const InvisibleChar kInvisibles[] = {
    {0x00A0, L"no-break space", SPACE_LIKE},      {0x202F, L"narrow no-break space", SPACE_LIKE},
    {0x2007, L"figure space", SPACE_LIKE},        {0x2002, L"en space", SPACE_LIKE},
    {0x2003, L"em space", SPACE_LIKE},            {0x2009, L"thin space", SPACE_LIKE},
    {0x3000, L"ideographic space", SPACE_LIKE},   {0x200B, L"zero-width space", ZERO_WIDTH},
    {0x200C, L"zero-width non-joiner", ZERO_WIDTH}, {0x200D, L"zero-width joiner", ZERO_WIDTH},
    {0x2060, L"word joiner", ZERO_WIDTH},         {0xFEFF, L"zero-width no-break space", ZERO_WIDTH},
    {0x00AD, L"soft hyphen", SOFT_HYPHEN},        {0x200E, L"left-to-right mark", DIRECTION},
    {0x200F, L"right-to-left mark", DIRECTION},   {0x061C, L"Arabic letter mark", DIRECTION},
};

const InvisibleChar* InvisibleOf(wchar_t c) {
    for (const InvisibleChar& entry : kInvisibles)
        if (entry.c == c) return &entry;
    if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) {
        static const InvisibleChar direction = {0, L"text direction mark", DIRECTION};
        return &direction;
    }
    if ((c < 0x20 && c != L'\t') || c == 0x7F) {
        static const InvisibleChar control = {0, L"control character", CONTROL};
        return &control;
    }
    return nullptr;
}

const wchar_t* WhatItDoes(InvisibleKind kind) {
    switch (kind) {
        case SPACE_LIKE: return L"looks like a blank, but the host does not split tokens there";
        case SOFT_HYPHEN: return L"is shown only where a line breaks, so it cannot be seen here, yet it is there";
        case DIRECTION: return L"cannot be seen; it only marks the direction of the text around it";
        case CONTROL: return L"cannot be seen";
        default: return L"cannot be seen, yet it is there";
    }
}

std::wstring CodePoint(wchar_t c) { return Format(L"<U+%04X>", (unsigned)c); }

// The invisible characters of `text`, each once: "<U+00A0> (no-break space)".
std::wstring InvisiblesIn(const std::wstring& text, InvisibleKind* firstKind) {
    std::wstring said, list;
    for (wchar_t c : text) {
        const InvisibleChar* invisible = InvisibleOf(c);
        if (!invisible || said.find(c) != std::wstring::npos) continue;
        if (said.empty() && firstKind) *firstKind = invisible->kind;
        said += c;
        list += (list.empty() ? L"" : L" and ") + CodePoint(c) + L" (" + invisible->name + L")";
    }
    return list;
}

bool HasInvisible(const std::wstring& text) {
    for (wchar_t c : text)
        if (InvisibleOf(c)) return true;
    return false;
}

std::wstring WithoutInvisibles(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text)
        if (!InvisibleOf(c)) out += c;
    return out;
}

// Typographic quotes that people type, or that word processors put, where a
// script needs the straight double quote.
const struct {
    wchar_t c;
    const wchar_t* name;
} kTypographicQuotes[] = {
    {0x201C, L"left double quotation mark"},  {0x201D, L"right double quotation mark"},
    {0x201E, L"low double quotation mark"},   {0x201F, L"reversed double quotation mark"},
    {0x00AB, L"left guillemet"},              {0x00BB, L"right guillemet"},
    {0x2018, L"left single quotation mark"},  {0x2019, L"right single quotation mark"},
    {0x201A, L"low single quotation mark"},   {0x201B, L"reversed single quotation mark"},
    {0x2039, L"single left guillemet"},       {0x203A, L"single right guillemet"},
    {0x2033, L"double prime"},                {0xFF02, L"full-width quotation mark"},
    {0x301D, L"reversed double prime quotation mark"}, {0x301E, L"double prime quotation mark"},
};

const wchar_t* TypographicQuoteName(wchar_t c) {
    for (const auto& quote : kTypographicQuotes)
        if (quote.c == c) return quote.name;
    return nullptr;
}

// Characters that people put where a switch's '/' belongs.
bool IsWrongLead(wchar_t c) {
    return c == L'-' || c == L'\\' || c == 0x2013 || c == 0x2014 || c == 0x2212 || c == 0xFF0F || c == 0x2215 ||
           c == 0x2044;
}

std::wstring LeadName(wchar_t c) {
    switch (c) {
        case L'-': return L"a minus sign (-)";
        case L'\\': return L"a backslash (\\)";
        case 0x2013: return L"a dash " + CodePoint(c) + L" (en dash)";
        case 0x2014: return L"a dash " + CodePoint(c) + L" (em dash)";
        case 0x2212: return L"a minus sign " + CodePoint(c);
        default: return L"a slash that is no '/' " + CodePoint(c);
    }
}

// What the command makes of a plain token at `position`: "the title", or
// null when it reads no plain token there.
std::wstring RoleOf(FormfitCommand command, int position) {
    const CommandGrammar& grammar = GrammarOf(command);
    if (position < 0 || position >= grammar.plainCount) return L"";
    return std::wstring(L"the ") + grammar.plainTokens[position];
}

// "takes it as the title" / "passes over it": what formfit does with a
// plain token at `position`.
std::wstring TakenAs(FormfitCommand command, int position, const wchar_t* it = L"it") {
    std::wstring role = RoleOf(command, position);
    if (role.empty()) return std::wstring(L"passes over ") + it;
    return std::wstring(L"takes ") + it + L" as " + role;
}

bool IsPlain(const ArgToken& token) { return token.kind == HOST_ARG_PLAIN; }

// The comment marks of other script languages: '#' (but "#32770" and the
// like name a class by its number), ';' and "//".
bool StartsComment(const std::wstring& raw) {
    if (raw.empty()) return false;
    if (raw[0] == L';') return true;
    if (raw.compare(0, 2, L"//") == 0) return true;
    return raw[0] == L'#' && !(raw.size() > 1 && iswdigit(raw[1]));
}

class TextChecker {
public:
    TextChecker(int line, FormfitCommand command, const std::wstring& args, const std::wstring& wholeLine,
                std::vector<Finding>* out, std::vector<bool>* explained)
        : line_(line), command_(command), args_(args), wholeLine_(wholeLine), tokens_(ArgTokensOf(args)), out_(out),
          explained_(explained) {
        explained_->assign(tokens_.size(), false);
    }

    void Run() {
        WrongLeadAndBlankAfterColon();
        UnclosedQuote();
        Comment();
        TypographicQuotes();
        Invisibles();
        NearMissKeyword();
    }

private:
    void Add(const std::wstring& text) { out_->push_back({line_, text}); }
    void Explain(size_t i) {
        if (i < explained_->size()) (*explained_)[i] = true;
    }
    const wchar_t* Name() const { return GrammarOf(command_).name; }

    void WrongLeadAndBlankAfterColon() {
        for (size_t i = 0; i < tokens_.size(); ++i) {
            const ArgToken& token = tokens_[i];
            if (IsPlain(token) && token.text.size() > 1 && IsWrongLead(token.text[0]) && token.raw[0] == token.text[0]) {
                std::wstring meant = L"/" + token.text.substr(1);
                std::wstring head = meant.substr(0, meant.rfind(L':'));
                if (ReadSwitch(command_, meant.c_str()).rule || SwitchNamed(command_, head.c_str())) {
                    Add(token.text + L" starts with " + LeadName(token.text[0]) + L", not with '/': formfit " +
                        TakenAs(command_, token.plainPosition) + L", not as the switch " + meant);
                    Explain(i);
                }
                continue;
            }
            if (token.kind != HOST_ARG_SWITCH || token.text.size() < 2 || token.text.back() != L':') continue;
            if (i + 1 >= tokens_.size() || !IsPlain(tokens_[i + 1])) continue;
            const ArgToken& next = tokens_[i + 1];
            std::wstring head = token.text.substr(0, token.text.size() - 1);
            if (!SwitchNamed(command_, head.c_str())) continue;
            Add(token.text + L" " + next.text + L" has a blank after the colon: formfit reads " + token.text +
                L" without a value, and " + TakenAs(command_, next.plainPosition, Cite(next.text).c_str()) +
                L"; write " + token.text + next.text);
            Explain(i);
            Explain(i + 1);
            ++i;
        }
    }

    // The host's tokenizer runs an opening quote to the end of the text.
    // Asked directly: with a closing quote and a mark added, the mark stands
    // alone only if the quote was open.
    void UnclosedQuote() {
        // A quote closed past the characters formfit reads is the cut's doing,
        // which the check of the line's length says.
        std::vector<ArgToken> closed = ArgTokensOf(wholeLine_ + L"\" \x1F");
        if (closed.empty() || closed.back().text != L"\x1F" || tokens_.empty()) return;
        const ArgToken& last = tokens_.back();
        std::wstring swallowed;
        size_t from = last.raw.find(L'"');
        std::wstring rest = from == std::wstring::npos ? last.raw : last.raw.substr(from + 1);
        for (const ArgToken& word : ArgTokensOf(rest))
            if (word.kind == HOST_ARG_SWITCH) swallowed += (swallowed.empty() ? L"" : L" ") + word.text;
        std::wstring what = last.kind == HOST_ARG_SWITCH ? std::wstring(L"formfit reads it as one switch")
                                                         : L"formfit " + TakenAs(command_, last.plainPosition, L"all of it");
        Add(L"a double quote opens " + Cite(rest) + L" and no double quote closes it: the rest of the line is one token, " +
            Cite(last.text) + L", and " + what +
            (swallowed.empty() ? std::wstring() : L"; the switches " + swallowed + L" in it are not read"));
        Explain(tokens_.size() - 1);
    }

    void Comment() {
        for (size_t i = 0; i < tokens_.size(); ++i) {
            if (!StartsComment(tokens_[i].raw)) continue;
            std::wstring comment, becomes, readAsSwitch;
            for (size_t j = i; j < tokens_.size(); ++j) {
                const ArgToken& token = tokens_[j];
                comment += (comment.empty() ? L"" : L" ") + token.raw;
                if (IsPlain(token) && becomes.empty() && !RoleOf(command_, token.plainPosition).empty())
                    becomes = Cite(token.text) + L" becomes " + RoleOf(command_, token.plainPosition);
                if (token.kind == HOST_ARG_SWITCH && ReadSwitch(command_, token.text.c_str()).rule)
                    readAsSwitch += (readAsSwitch.empty() ? L"" : L" ") + token.text;
                Explain(j);
            }
            std::wstring what = becomes;
            if (!readAsSwitch.empty()) what += (what.empty() ? L"" : L", and ") + readAsSwitch + L" is read as a switch";
            if (what.empty()) what = L"formfit passes over its words";
            Add(L"formfit knows no comments: " + Cite(comment) + L" at the end of the line is read as arguments, and " +
                what + L"; put a comment on a line of its own");
            return;
        }
    }

    void TypographicQuotes() {
        std::wstring found, names, tokensSeen;
        bool singles = false;
        int seen = 0;
        for (size_t i = 0; i < tokens_.size(); ++i) {
            const std::wstring& raw = tokens_[i].raw;
            if (raw.empty() || raw[0] == L'"') continue;
            bool flagged = false;
            for (wchar_t c : {raw.front(), raw.back()}) {
                const wchar_t* name = TypographicQuoteName(c);
                if (!name) continue;
                flagged = true;
                if (found.find(c) != std::wstring::npos) continue;
                found += c;
                names += (names.empty() ? L"" : L", ") + std::wstring(1, c) + L" " + CodePoint(c) + L" (" + name + L")";
            }
            size_t last = i;
            if (!flagged && raw.front() == L'\'') {
                // 'Find files': a single quote opens a token and one closes it.
                for (size_t j = i; j < tokens_.size() && !flagged; ++j)
                    if (tokens_[j].raw.back() == L'\'' && (j > i || raw.size() > 1)) flagged = singles = true, last = j;
            }
            if (!flagged) continue;
            for (size_t j = i; j <= last; ++j) {
                Explain(j);
                if (++seen <= 4) tokensSeen += (tokensSeen.empty() ? L"" : L", ") + Cite(tokens_[j].text);
            }
            i = last;
        }
        if (found.empty() && !singles) return;
        std::wstring what = found.empty() ? std::wstring(L"single quotes (')") : L"the typographic quotes " + names;
        Add(what + L" hold no words together: the host groups words only in straight double quotes (\"), and takes "
                   L"these quotes as letters of the tokens " +
            tokensSeen + (seen > 4 ? L", ..." : L"") + L"; write \"...\" with straight double quotes");
    }

    void Invisibles() {
        for (size_t i = 0; i < tokens_.size(); ++i) {
            const ArgToken& token = tokens_[i];
            InvisibleKind kind = ZERO_WIDTH;
            std::wstring which = InvisiblesIn(token.text, &kind);
            if (which.empty()) continue;
            std::wstring role = IsPlain(token) ? RoleOf(command_, token.plainPosition) : L"";
            bool classOrIndex = IsPlain(token) && token.plainPosition <= 1 && !role.empty() &&
                                role != L"the title";
            std::wstring effect;
            if (token.kind == HOST_ARG_SWITCH) {
                // Said only where formfit reads the switch otherwise than without them.
                SwitchReading reading = ReadSwitch(command_, token.text.c_str());
                SwitchReading clean = ReadSwitch(command_, WithoutInvisibles(token.text).c_str());
                if (reading.rule == clean.rule && reading.value == clean.value) continue;
                effect = reading.rule ? Format(L"formfit reads %ls with the value %ld", reading.rule->name, reading.value)
                                      : std::wstring(L"formfit does not read this switch");
            } else if (classOrIndex && role == L"the index") {
                LONG index = ParseInt(token.text.c_str());
                if (index == ParseInt(WithoutInvisibles(token.text).c_str())) continue;
                effect = Format(L"formfit reads the index as %ld", index);
            } else if (classOrIndex) {
                effect = L"it is part of the class name, and no window's class has it";
            } else {
                // In a title or a text it may be meant, unless it hides a switch.
                size_t slash = std::wstring::npos;
                for (size_t k = 0; k + 1 < token.text.size() && slash == std::wstring::npos; ++k) {
                    const InvisibleChar* invisible = InvisibleOf(token.text[k]);
                    if (invisible && invisible->kind == SPACE_LIKE && token.text[k + 1] == L'/') slash = k + 1;
                }
                if (slash == std::wstring::npos) continue;
                effect = L"formfit " + TakenAs(command_, token.plainPosition, L"all of it") + L", and the switch " +
                         token.text.substr(slash, token.text.find(L' ', slash) - slash) + L" in it is not read";
            }
            Add(Cite(token.text) + L" holds " + which + L", which " + WhatItDoes(kind) + L": " + effect);
            Explain(i);
        }
    }

    void NearMissKeyword() {
        if (command_ != COMMAND_ADD_DIALOG) return;
        for (size_t i = 0; i < tokens_.size(); ++i) {
            const ArgToken& token = tokens_[i];
            if (!IsPlain(token) || token.plainPosition != 0) continue;
            if (KindNamed(token.text.c_str()) != DIALOG_CUSTOM) return;
            LONG meant = KindNamed(WithLatinLooks(token.text).c_str());
            if (meant != DIALOG_CUSTOM) {
                std::wstring which = LookAlikesIn(token.text);
                Add(token.text + L" holds " + which +
                    (which.find(L") and ") == std::wstring::npos ? L", which only looks like " : L", which only look like ") +
                    WhatTheyLookLike(token.text) + L": it is not the keyword " + KindKeywordOf(meant) +
                    L", and formfit takes it as the class name of a dialog, which no window has; write " +
                    KindKeywordOf(meant));
                Explain(i);
                return;
            }
            std::wstring written;
            for (wchar_t c : WithoutInvisibles(token.text))
                written += (c == L'-' || c == L' ' || c == L'.') ? L'_' : (wchar_t)towupper(c);
            int count = 0;
            const KindKeyword* keywords = KindKeywords(&count);
            const wchar_t* best = nullptr;
            int bestDistance = 1 << 30;
            for (int k = 0; k < count; ++k) {
                int distance = EditDistance(written, keywords[k].word);
                if (distance < bestDistance) bestDistance = distance, best = keywords[k].word;
            }
            bool close = best && (bestDistance <= 3 || (written.compare(0, 6, L"DIALOG") == 0 && bestDistance <= 6));
            if (!close) return;
            Add(token.text + L" is no keyword of a built-in dialog: formfit takes it as the class name of a dialog, "
                             L"and no window has that class (did you mean " +
                best + L"?)");
            Explain(i);
            return;
        }
    }

    int line_;
    FormfitCommand command_;
    std::wstring args_;
    std::wstring wholeLine_;
    std::vector<ArgToken> tokens_;
    std::vector<Finding>* out_;
    std::vector<bool>* explained_;
};

}  // namespace

std::wstring Cite(const std::wstring& text) {
    const size_t kMost = 60;
    std::wstring shown;
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (IS_HIGH_SURROGATE(c) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1])) {
            shown += text.substr(i++, 2);
            continue;
        }
        bool half = IS_HIGH_SURROGATE(c) || IS_LOW_SURROGATE(c);
        shown += half || InvisibleOf(c) ? CodePoint(c) : std::wstring(1, c);
    }
    if (shown.size() > kMost) {
        size_t cut = kMost - 3;
        // Not inside a <U+...> nor between the halves of a surrogate pair.
        size_t open = shown.rfind(L'<', cut);
        if (open != std::wstring::npos && shown.find(L'>', open) >= cut && shown.compare(open, 3, L"<U+") == 0) cut = open;
        if (cut && IS_HIGH_SURROGATE(shown[cut - 1])) --cut;
        shown = shown.substr(0, cut) + L"...";
    }
    return L"\"" + shown + L"\"";
}

int EditDistance(const std::wstring& a, const std::wstring& b) {
    // Words that far apart in length are no near misses of each other: the
    // difference is enough, and no matrix of a megabyte word is made.
    size_t apart = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    if (apart > (size_t)kEditDistanceExactUpTo) return (int)apart;
    std::wstring x = a, y = b;
    for (wchar_t& c : x) c = (wchar_t)towupper(c);
    for (wchar_t& c : y) c = (wchar_t)towupper(c);
    size_t n = x.size(), m = y.size();
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 0));
    for (size_t i = 0; i <= n; ++i) d[i][0] = (int)i;
    for (size_t j = 0; j <= m; ++j) d[0][j] = (int)j;
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j) {
            int cost = x[i - 1] == y[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}

std::vector<ArgToken> ArgTokensOf(const std::wstring& args) {
    std::vector<wchar_t> text(args.begin(), args.end());
    text.push_back(0);
    std::vector<wchar_t> token(args.size() + 1, 0);
    std::vector<ArgToken> out;
    int plain = 0;
    for (;;) {
        std::wstring before = text.data();
        int kind = HostStyleNextToken(text.data(), token.data(), (int)(token.size() * sizeof(wchar_t)));
        if (kind == HOST_ARG_END) return out;
        std::wstring raw = TrimScriptText(before.substr(0, before.size() - lstrlenW(text.data())));
        out.push_back({kind, token.data(), raw, kind == HOST_ARG_PLAIN ? plain++ : -1});
    }
}

void FindTextMistakes(int line, FormfitCommand command, const std::wstring& args, const std::wstring& wholeLine,
                      std::vector<Finding>* out, std::vector<bool>* explained) {
    TextChecker(line, command, args, wholeLine, out, explained).Run();
}

bool FindHiddenCommand(int line, const std::wstring& word, std::vector<Finding>* out) {
    if (!HasInvisible(word)) return false;
    // Split where a blank-like character stands, and without the rest.
    std::wstring head;
    for (wchar_t c : word) {
        const InvisibleChar* invisible = InvisibleOf(c);
        if (invisible && invisible->kind == SPACE_LIKE) break;
        if (!invisible) head += c;
    }
    FormfitCommand command = CommandNamed(head.c_str());
    if (command == COMMAND_COUNT) return false;
    InvisibleKind kind = ZERO_WIDTH;
    std::wstring which = InvisiblesIn(word, &kind);
    out->push_back({line, Cite(word) + L" holds " + which + L", which " + WhatItDoes(kind) + L": the host finds no command " +
                              Cite(word) + L", and formfit never sees this " + GrammarOf(command).name + L" line"});
    return true;
}

void FindStrayCharacters(const std::wstring& text, std::vector<Finding>* out) {
    // What the findings of each line say already, but for details.
    std::map<int, std::wstring> said;
    for (const Finding& finding : *out)
        if (finding.kind != Finding::DETAIL) said[finding.line] += finding.text;
    size_t start = 0;
    for (int number = 1; start <= text.size(); ++number) {
        size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + (text.compare(end, 2, L"\r\n") == 0 ? 2 : 1);
        // Each character once, unless a finding of the line names it already.
        std::wstring seen, controls, halves;
        int controlCount = 0, halfCount = 0;
        for (size_t at = StrayCharacterAt(line); at != std::wstring::npos; at = StrayCharacterAt(line, at + 1)) {
            wchar_t c = line[at];
            if (seen.find(c) != std::wstring::npos) continue;
            seen += c;
            auto found = said.find(number);
            if (found != said.end() && found->second.find(CodePoint(c)) != std::wstring::npos) continue;
            bool half = IS_HIGH_SURROGATE(c) || IS_LOW_SURROGATE(c);
            (half ? halves : controls) += (half ? halfCount++ : controlCount++) ? L", " + CodePoint(c) : CodePoint(c);
        }
        auto joined = [](std::wstring list) {
            size_t last = list.rfind(L", ");
            if (last != std::wstring::npos) list.replace(last, 2, L" and ");
            return list;
        };
        std::wstring list;
        if (controlCount)
            list = joined(controls) + (controlCount == 1 ? L" (a control character)" : L" (control characters)");
        if (halfCount)
            list += (list.empty() ? L"" : L", and ") + joined(halves) +
                    (halfCount == 1 ? L" (half of a character, without its other half)"
                                    : L" (halves of characters, without their other halves)");
        if (list.empty()) continue;
        out->push_back({number, L"the line holds " + list +
                                    L", which no script's text holds and no one can see: an editor or a copy from "
                                    L"another program put it there; delete it"});
    }
}
