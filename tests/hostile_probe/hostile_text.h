// Argument texts of every hostile shape, drawn from a seeded generator so that
// every run feeds the libraries the same texts: empty, blanks only, quotes
// only, switches only, switches with values of every shape, numbers at and
// past the 32-bit limits in every base, texts of up to 2000 characters,
// characters of other scripts, digits that are not ASCII, control characters
// and unpaired surrogates. No text holds a NUL (the host's texts end there).
#pragma once

#include <windows.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "standin_host.h"

class HostileText {
public:
    // `switches`: switch names the routine under test knows ("/X", "/SAVE"
    // ...); `words`: positional tokens it knows (keywords, class names).
    HostileText(uint32_t seed, std::vector<std::wstring> switches = {}, std::vector<std::wstring> words = {})
        : random_(seed), switches_(std::move(switches)), words_(std::move(words)) {}

    uint32_t Below(uint32_t n) { return n ? (uint32_t)(random_() % n) : 0; }
    bool OneIn(uint32_t n) { return Below(n) == 0; }

    // A text of any of the shapes, chosen at random.
    std::wstring Next() {
        switch (Below(12)) {
            case 0: return L"";
            case 1: return Blanks(1 + Below(40));
            case 2: return Quotes();
            case 3: return OnlySwitches();
            case 4: return Number();
            case 5: return Blanks(Below(3)) + Number() + Tail();
            case 6: return Sentence();
            case 7: return Sentence();
            case 8: return Filler(Below(2001));
            case 9: return LongToken();
            case 10: return Foreign(1 + Below(300));
            default: return Quoted(Sentence()) + L" " + Switch();
        }
    }

    // A number as a script might write it, or one that only looks like one.
    std::wstring Number() {
        static const wchar_t* const kLiterals[] = {
            L"0", L"1", L"-1", L"+1", L"-0", L"2147483647", L"2147483648", L"-2147483648", L"-2147483649",
            L"4294967295", L"4294967296", L"4294967297", L"-4294967296", L"9223372036854775807",
            L"18446744073709551615", L"18446744073709551616", L"99999999999999999999999999999999",
            L"0x7FFFFFFF", L"0x80000000", L"0xFFFFFFFF", L"0x100000000", L"0xFFFFFFFFFFFFFFFF", L"-0x80000000",
            L"0x", L"0X1a", L"0xG", L"017777777777", L"020000000000", L"037777777777", L"040000000000", L"08",
            L"09", L"0b101", L"1e9", L"3.5", L"-", L"+", L"--5", L"+-5", L"- 5", L"  42z", L"115", L"0x73",
            L"0163", L"94", L"8214", L"-115",
            L"\xFF11\xFF12\xFF13",        // full-width digits
            L"\x0661\x0662\x0663",        // Arabic-Indic digits
            L"\x0967\x0968",              // Devanagari digits
            L"\x00B2\x00B3",              // superscripts: digits to some, not to others
            L"\x2460",                    // a circled one
            L"\xD835\xDFCF",              // mathematical bold digit one (a surrogate pair)
        };
        if (OneIn(2)) return kLiterals[Below(sizeof(kLiterals) / sizeof(kLiterals[0]))];
        std::wstring text;
        if (OneIn(3)) text += OneIn(2) ? L"-" : L"+";
        static const wchar_t* const kPrefixes[] = {L"", L"", L"0", L"0x", L"0X"};
        text += kPrefixes[Below(5)];
        const wchar_t* digits = L"0123456789abcdefABCDEF";
        int count = 1 + (int)Below(OneIn(4) ? 60 : 12);
        for (int i = 0; i < count; ++i) text += digits[Below(OneIn(3) ? 22 : 10)];
        return text;
    }

    // One switch: a known or made-up name, with or without ':' and a value
    // of any shape.
    std::wstring Switch() {
        std::wstring name;
        if (!switches_.empty() && !OneIn(4)) {
            name = switches_[Below((uint32_t)switches_.size())];
            if (OneIn(4)) name = Recase(name);
        } else {
            static const wchar_t* const kOdd[] = {L"/", L"//", L"/:", L"/::", L"/x", L"/Q", L"/\xD800", L"/\x00C9",
                                                  L"/X/Y", L"/ "};
            name = kOdd[Below(sizeof(kOdd) / sizeof(kOdd[0]))];
        }
        switch (Below(6)) {
            case 0: return name;
            case 1: return name + L":";
            case 2: return name + L":" + Number() + (OneIn(4) ? L":" + Number() : L"");
            case 3: return name + L":" + Foreign(1 + Below(20));
            case 4: return name + L":" + Quoted(Filler(Below(80)));
            default: return name + L":+" + Number();
        }
    }

    std::wstring Blanks(uint32_t count) {
        static const wchar_t kBlanks[] = {L' ', L' ', L' ', L'\t', L'\r', L'\n', 0x00A0, 0x3000, 0x2028};
        std::wstring text;
        for (uint32_t i = 0; i < count; ++i) text += kBlanks[Below(sizeof(kBlanks) / sizeof(kBlanks[0]))];
        return text;
    }

    std::wstring Quotes() {
        std::wstring text;
        uint32_t count = 1 + Below(30);
        for (uint32_t i = 0; i < count; ++i) text += OneIn(4) ? L' ' : L'"';
        return text;
    }

    std::wstring OnlySwitches() {
        std::wstring text;
        uint32_t count = 1 + Below(8);
        for (uint32_t i = 0; i < count; ++i) text += (i ? Blanks(1 + Below(2)) : L"") + Switch();
        return text;
    }

    // Tokens as a script line has them: words, numbers, quoted texts and
    // switches in any order.
    std::wstring Sentence() {
        std::wstring text;
        uint32_t count = Below(9);
        for (uint32_t i = 0; i < count; ++i) {
            if (i) text += Blanks(1 + Below(2));
            switch (Below(6)) {
                case 0: text += Word(); break;
                case 1: text += Number(); break;
                case 2: text += Quoted(Filler(Below(OneIn(8) ? 700 : 40))); break;
                case 3: text += Switch(); break;
                case 4: text += Foreign(1 + Below(30)); break;
                default: text += Word() + Tail(); break;
            }
        }
        return text;
    }

    // Any characters, `length` of them.
    std::wstring Filler(uint32_t length) {
        std::wstring text;
        for (uint32_t i = 0; i < length; ++i) text += Character();
        return text;
    }

    // Characters of other scripts, stray surrogates and marks.
    std::wstring Foreign(uint32_t length) {
        std::wstring text;
        for (uint32_t i = 0; i < length; ++i) text += OneIn(3) ? Surrogate() : std::wstring(1, NonAscii());
        return text;
    }

    // One token without blanks, long enough to be cut by every buffer.
    std::wstring LongToken() {
        std::wstring text = OneIn(2) ? L"/" : L"";
        if (!switches_.empty() && OneIn(2)) text = switches_[Below((uint32_t)switches_.size())] + L":";
        uint32_t length = 50 + Below(1950);
        for (uint32_t i = 0; i < length; ++i) {
            wchar_t c = Character();
            text += (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n') ? L'z' : c;
        }
        return text;
    }

private:
    std::wstring Word() {
        if (!words_.empty() && !OneIn(3)) {
            std::wstring word = words_[Below((uint32_t)words_.size())];
            return OneIn(4) ? Recase(word) : word;
        }
        std::wstring word;
        uint32_t length = 1 + Below(OneIn(6) ? 300 : 12);
        for (uint32_t i = 0; i < length; ++i) word += (wchar_t)(OneIn(5) ? NonAscii() : L'A' + Below(26));
        return word;
    }

    std::wstring Tail() {
        switch (Below(4)) {
            case 0: return L"";
            case 1: return L"z";
            case 2: return Foreign(1 + Below(3));
            default: return Blanks(1) + Word();
        }
    }

    static std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

    std::wstring Recase(std::wstring text) {
        for (wchar_t& c : text) {
            if (c >= L'A' && c <= L'Z' && OneIn(2)) c = (wchar_t)(c - L'A' + L'a');
            else if (c >= L'a' && c <= L'z' && OneIn(2)) c = (wchar_t)(c - L'a' + L'A');
        }
        return text;
    }

    wchar_t NonAscii() {
        static const wchar_t kChars[] = {
            0x00E9, 0x00DF, 0x00FF, 0x0100, 0x0410, 0x044F, 0x05D0, 0x0627, 0x0660, 0x0669, 0x0966, 0x0E50,
            0x4E2D, 0x6587, 0x3042, 0xAC00, 0xFF10, 0xFF19, 0xFF0F, 0xFF1A, 0xFF02, 0x0301, 0x200B, 0x200F,
            0x202E, 0xFEFF, 0xFFFE, 0xFFFF, 0xFFFD, 0x2028, 0x00A0, 0x3000, 0x0085, 0x007F, 0x0080, 0x009F,
            0x2215, 0x2044, 0x02BA, 0x201C, 0x201D,
        };
        return kChars[Below(sizeof(kChars) / sizeof(kChars[0]))];
    }

    std::wstring Surrogate() {
        switch (Below(4)) {
            case 0: return std::wstring(1, (wchar_t)(0xD800 + Below(0x400)));  // a high one alone
            case 1: return std::wstring(1, (wchar_t)(0xDC00 + Below(0x400)));  // a low one alone
            case 2: return std::wstring{(wchar_t)(0xDC00 + Below(0x400)), (wchar_t)(0xD800 + Below(0x400))};  // reversed
            default: return std::wstring{(wchar_t)0xD83D, (wchar_t)(0xDE00 + Below(0x40))};  // a proper pair
        }
    }

    wchar_t Character() {
        switch (Below(10)) {
            case 0: return (wchar_t)(1 + Below(31));  // control characters
            case 1: return NonAscii();
            case 2: return (wchar_t)(0xD800 + Below(0x800));  // surrogates of either half, paired by chance only
            case 3: {
                static const wchar_t kSpecial[] = L"\"/:+-0123456789xX \t";
                return kSpecial[Below(sizeof(kSpecial) / sizeof(kSpecial[0]) - 1)];
            }
            default: return (wchar_t)(0x20 + Below(0x5F));  // printable ASCII
        }
    }

    std::mt19937 random_;
    std::vector<std::wstring> switches_;
    std::vector<std::wstring> words_;
};

// A result buffer of `capacity` characters followed by guard characters;
// every character starts as the guard, so both an untouched buffer and a
// write past the capacity show.
struct GuardedBuffer {
    static constexpr wchar_t kGuard = 0x2591;
    static constexpr int kGuardChars = 64;

    explicit GuardedBuffer(int capacity) : capacity(capacity), chars((capacity > 0 ? capacity : 0) + kGuardChars, kGuard) {}

    wchar_t* Data() { return chars.data(); }
    bool Untouched() const {
        for (wchar_t c : chars)
            if (c != kGuard) return false;
        return true;
    }
    bool GuardIntact() const {
        for (size_t i = capacity > 0 ? (size_t)capacity : 0; i < chars.size(); ++i)
            if (chars[i] != kGuard) return false;
        return true;
    }
    // The text up to a terminator inside the capacity; false when there is none.
    bool Text(std::wstring* text) const {
        for (int i = 0; i < capacity; ++i)
            if (chars[i] == 0) {
                text->assign(chars.data(), i);
                return true;
            }
        return false;
    }

    int capacity;
    std::vector<wchar_t> chars;
};

// The token that the host hands out first when a routine copies `args` into
// a buffer of `argChars` characters and asks for a token into a buffer of
// `tokenBytes` bytes.
inline std::wstring FirstHostToken(const std::wstring& args, int argChars, int tokenBytes, int* kind = nullptr) {
    std::vector<wchar_t> copy(argChars, 0);
    lstrcpynW(copy.data(), args.c_str(), argChars);
    std::vector<wchar_t> token(tokenBytes / sizeof(wchar_t) + 1, 0);
    int result = StandInHost::NextToken(copy.data(), token.data(), tokenBytes);
    if (kind) *kind = result;
    return token.data();
}

// The first two tokens, as FirstHostToken hands them out.
inline void FirstTwoHostTokens(const std::wstring& args, int argChars, int firstBytes, int secondBytes,
                               std::wstring* first, std::wstring* second) {
    std::vector<wchar_t> copy(argChars, 0);
    lstrcpynW(copy.data(), args.c_str(), argChars);
    std::vector<wchar_t> token(secondBytes / sizeof(wchar_t) + firstBytes / sizeof(wchar_t) + 1, 0);
    StandInHost::NextToken(copy.data(), token.data(), firstBytes);
    *first = token.data();
    std::fill(token.begin(), token.end(), 0);
    StandInHost::NextToken(copy.data(), token.data(), secondBytes);
    *second = token.data();
}
