#include "look_alikes.h"

#include <cwchar>

namespace {

struct LookAlike {
    wchar_t c;
    wchar_t looksLike;  // a Latin letter, or '-'
    const wchar_t* name;
};

// Letters that the Cyrillic and Greek keyboard layouts type on the keys of
// Latin letters they resemble, and the dashes that stand for a minus.
const LookAlike kLookAlikes[] = {
    {0x0410, L'A', L"CYRILLIC CAPITAL LETTER A"},
    {0x0412, L'B', L"CYRILLIC CAPITAL LETTER VE"},
    {0x0415, L'E', L"CYRILLIC CAPITAL LETTER IE"},
    {0x041A, L'K', L"CYRILLIC CAPITAL LETTER KA"},
    {0x041C, L'M', L"CYRILLIC CAPITAL LETTER EM"},
    {0x041D, L'H', L"CYRILLIC CAPITAL LETTER EN"},
    {0x041E, L'O', L"CYRILLIC CAPITAL LETTER O"},
    {0x0420, L'P', L"CYRILLIC CAPITAL LETTER ER"},
    {0x0421, L'C', L"CYRILLIC CAPITAL LETTER ES"},
    {0x0422, L'T', L"CYRILLIC CAPITAL LETTER TE"},
    {0x0423, L'Y', L"CYRILLIC CAPITAL LETTER U"},
    {0x0425, L'X', L"CYRILLIC CAPITAL LETTER HA"},
    {0x0405, L'S', L"CYRILLIC CAPITAL LETTER DZE"},
    {0x0406, L'I', L"CYRILLIC CAPITAL LETTER BYELORUSSIAN-UKRAINIAN I"},
    {0x0408, L'J', L"CYRILLIC CAPITAL LETTER JE"},
    {0x04C0, L'I', L"CYRILLIC LETTER PALOCHKA"},
    {0x0430, L'a', L"CYRILLIC SMALL LETTER A"},
    {0x0435, L'e', L"CYRILLIC SMALL LETTER IE"},
    {0x043E, L'o', L"CYRILLIC SMALL LETTER O"},
    {0x0440, L'p', L"CYRILLIC SMALL LETTER ER"},
    {0x0441, L'c', L"CYRILLIC SMALL LETTER ES"},
    {0x0443, L'y', L"CYRILLIC SMALL LETTER U"},
    {0x0445, L'x', L"CYRILLIC SMALL LETTER HA"},
    {0x0455, L's', L"CYRILLIC SMALL LETTER DZE"},
    {0x0456, L'i', L"CYRILLIC SMALL LETTER BYELORUSSIAN-UKRAINIAN I"},
    {0x0458, L'j', L"CYRILLIC SMALL LETTER JE"},
    {0x04BB, L'h', L"CYRILLIC SMALL LETTER SHHA"},
    {0x0501, L'd', L"CYRILLIC SMALL LETTER KOMI DE"},
    {0x051D, L'w', L"CYRILLIC SMALL LETTER WE"},
    {0x0391, L'A', L"GREEK CAPITAL LETTER ALPHA"},
    {0x0392, L'B', L"GREEK CAPITAL LETTER BETA"},
    {0x0395, L'E', L"GREEK CAPITAL LETTER EPSILON"},
    {0x0396, L'Z', L"GREEK CAPITAL LETTER ZETA"},
    {0x0397, L'H', L"GREEK CAPITAL LETTER ETA"},
    {0x0399, L'I', L"GREEK CAPITAL LETTER IOTA"},
    {0x039A, L'K', L"GREEK CAPITAL LETTER KAPPA"},
    {0x039C, L'M', L"GREEK CAPITAL LETTER MU"},
    {0x039D, L'N', L"GREEK CAPITAL LETTER NU"},
    {0x039F, L'O', L"GREEK CAPITAL LETTER OMICRON"},
    {0x03A1, L'P', L"GREEK CAPITAL LETTER RHO"},
    {0x03A4, L'T', L"GREEK CAPITAL LETTER TAU"},
    {0x03A5, L'Y', L"GREEK CAPITAL LETTER UPSILON"},
    {0x03A7, L'X', L"GREEK CAPITAL LETTER CHI"},
    {0x03BF, L'o', L"GREEK SMALL LETTER OMICRON"},
    {0x03BD, L'v', L"GREEK SMALL LETTER NU"},
    {0x2010, L'-', L"HYPHEN"},
    {0x2011, L'-', L"NON-BREAKING HYPHEN"},
    {0x2012, L'-', L"FIGURE DASH"},
    {0x2013, L'-', L"EN DASH"},
    {0x2014, L'-', L"EM DASH"},
    {0x2212, L'-', L"MINUS SIGN"},
    {0xFE63, L'-', L"SMALL HYPHEN-MINUS"},
    {0xFF0D, L'-', L"FULLWIDTH HYPHEN-MINUS"},
};

// Full-width Latin letters (U+FF21 to U+FF3A, U+FF41 to U+FF5A), from East
// Asian input methods, stand in the same order as the ASCII ones.
bool IsFullWidthLetter(wchar_t c) { return (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A); }

const LookAlike* Find(wchar_t c) {
    for (const LookAlike& entry : kLookAlikes)
        if (entry.c == c) return &entry;
    return nullptr;
}

std::wstring NameOf(wchar_t c) {
    if (IsFullWidthLetter(c)) {
        bool capital = c <= 0xFF3A;
        wchar_t letter = (wchar_t)(L'A' + (c - (capital ? 0xFF21 : 0xFF41)));
        return std::wstring(L"FULLWIDTH LATIN ") + (capital ? L"CAPITAL" : L"SMALL") + L" LETTER " + letter;
    }
    const LookAlike* entry = Find(c);
    return entry ? entry->name : L"";
}

}  // namespace

wchar_t LatinLookOf(wchar_t c) {
    if (IsFullWidthLetter(c)) return (wchar_t)(c <= 0xFF3A ? L'A' + (c - 0xFF21) : L'a' + (c - 0xFF41));
    const LookAlike* entry = Find(c);
    return entry ? entry->looksLike : 0;
}

std::wstring WithLatinLooks(const std::wstring& text) {
    std::wstring out = text;
    for (wchar_t& c : out)
        if (wchar_t latin = LatinLookOf(c)) c = latin;
    return out;
}

std::wstring LookAlikesIn(const std::wstring& text) {
    std::wstring said, list;
    for (wchar_t c : text) {
        if (!LatinLookOf(c) || said.find(c) != std::wstring::npos) continue;
        said += c;
        wchar_t code[16];
        swprintf(code, 16, L"U+%04X", (unsigned)c);
        list += (list.empty() ? L"" : L" and ") + std::wstring(1, c) + L" (" + code + L", " + NameOf(c) + L")";
    }
    return list;
}

std::wstring WhatTheyLookLike(const std::wstring& text) {
    std::wstring letters;
    bool minus = false;
    for (wchar_t c : text) {
        wchar_t latin = LatinLookOf(c);
        if (latin == L'-') minus = true;
        else if (latin && letters.find(latin) == std::wstring::npos) letters += latin;
    }
    std::wstring what;
    if (letters.size() == 1) what = std::wstring(L"the Latin ") + letters;
    else if (letters.size() > 1) {
        what = L"the Latin letters ";
        for (size_t i = 0; i < letters.size(); ++i)
            what += std::wstring(i == 0 ? L"" : i + 1 == letters.size() ? L" and " : L", ") + letters[i];
    }
    if (minus) what += what.empty() ? L"a minus sign" : L" and a minus sign";
    return what;
}
