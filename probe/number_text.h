// Conversions between script text and integers, and the bounded writing of
// answers into a host's result buffer.
#pragma once

#include <windows.h>

// Wide text to a signed 32-bit integer: leading controls and blanks skipped,
// an optional sign, then "0x" for hexadecimal, a leading "0" for octal or
// else decimal; the first character that is not a digit of the base ends
// the number. Arithmetic wraps silently in 64 bits and the low 32 bits are
// the answer. Text that cannot be converted to the system code page (an
// empty text among them), or whose conversion needs 128 bytes or more,
// answers `fallback`.
int ParseNumber(const wchar_t* text, int fallback);

// Writes `value` in decimal ("%d") into `buffer`, which holds at least
// FORMAT_NUMBER_CHARS characters, and returns `buffer`.
enum { FORMAT_NUMBER_CHARS = 12 };
wchar_t* FormatNumber(int value, wchar_t* buffer);

// 64-bit decimal forms; `buffer` holds at least FORMAT_NUMBER64_CHARS.
enum { FORMAT_NUMBER64_CHARS = 21 };
wchar_t* FormatUnsigned64(unsigned long long value, wchar_t* buffer);
wchar_t* FormatSigned64(long long value, wchar_t* buffer);

// Copies `text` into a result buffer of `capacity` characters, terminator
// included, cutting what does not fit. Nothing is written when there is no
// buffer or no room at all.
void WriteResult(wchar_t* result, int capacity, const wchar_t* text);
