// The files the spy is given on its command line: a start-up script in any of
// the encodings a Windows editor saves (UTF-16 in either byte order, UTF-8,
// the ANSI code page), the file manager's INI file and formfit's position
// file. What goes wrong with a file is said in words, never as an error code.
#pragma once

#include <windows.h>

#include <string>

// The file that `path` names: the path itself, or the one file that a
// wildcard (* or ?) in its last part matches. False with the reason in `why`
// ("no file matches", "3 files match (a.qvs, b.qvs, c.qvs): name one").
bool ResolveFileName(const std::wstring& path, std::wstring* file, std::wstring* why);

// Whether `path` names a file that can be opened for reading; false with the
// reason in words ("no such file", "is a folder, not a file", ...).
bool CanReadFile(const std::wstring& path, std::wstring* why);

// The file's bytes; false with the reason in words, also for a file of more
// than `largest` bytes, which is refused by its size before it is read.
bool ReadWholeFile(const std::wstring& path, std::string* bytes, std::wstring* why, ULONGLONG largest);

// The largest script the spy reads: far more than any start-up script.
const ULONGLONG kLargestScriptBytes = 4ull << 20;

// The bytes as text: UTF-16 little- or big-endian with or without its
// byte-order mark, UTF-8 with or without one, else the ANSI code page.
// Without a mark, a file with a NUL byte is read the way in which most of its
// lines begin with a command word; one without is never UTF-16. False, with
// a sentence in `why`, only when no line of the text can be read (each holds
// a character that StrayCharacterAt finds).
bool DecodeTextBytes(const std::string& bytes, std::wstring* text, std::wstring* why);

// The first character at or after `from` that no script's text holds: a
// control character (NUL included; not the tab, the line ends, the form feed
// and the old end-of-file mark) or half of a character of two UTF-16 units
// without its other half; npos when there is none.
size_t StrayCharacterAt(const std::wstring& text, size_t from = 0);
