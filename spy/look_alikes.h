// Characters that look like the Latin letters and the minus sign of a
// script's words, and are not: Cyrillic and Greek capitals and small letters
// that a keyboard layout of those scripts types in place of the Latin ones,
// full-width letters of East Asian input methods, and the dashes that word
// processors put in place of a minus. On screen "/Х:20" and "/X:20" are the
// same; the host and formfit read different characters.
#pragma once

#include <string>

// The Latin letter or the minus sign ('-') that `c` only looks like; 0 when
// `c` is none of those characters.
wchar_t LatinLookOf(wchar_t c);

// `text` with each such character replaced by what it looks like.
std::wstring WithLatinLooks(const std::wstring& text);

// Each such character of `text`, once, with its code and its Unicode name:
// "Х (U+0425, CYRILLIC CAPITAL LETTER HA)", several joined by " and "; ""
// when there is none.
std::wstring LookAlikesIn(const std::wstring& text);

// What the look-alikes of `text` look like, for a finding: "the Latin X",
// "the Latin letters A and C", "a minus sign", "Latin letters and a minus
// sign"; "" when there is none.
std::wstring WhatTheyLookLike(const std::wstring& text);
