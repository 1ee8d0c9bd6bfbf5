// The files the spy is given on its command line: a start-up script in any of
// the encodings a Windows editor saves (UTF-16 in either byte order, UTF-8,
// the ANSI code page), the file manager's INI file and formfit's position
// file. What goes wrong with a file is said in words, never as an error code.
#pragma once

#include <string>

// The file that `path` names: the path itself, or the one file that a
// wildcard (* or ?) in its last part matches. False with the reason in `why`
// ("no file matches", "3 files match (a.qvs, b.qvs, c.qvs): name one").
bool ResolveFileName(const std::wstring& path, std::wstring* file, std::wstring* why);

// Whether `path` names a file that can be opened for reading; false with the
// reason in words ("no such file", "is a folder, not a file", ...).
bool CanReadFile(const std::wstring& path, std::wstring* why);

// The file's bytes; false with the reason in words.
bool ReadWholeFile(const std::wstring& path, std::string* bytes, std::wstring* why);

// The bytes as text: UTF-16 little- or big-endian with or without its
// byte-order mark, UTF-8 with or without one, else the ANSI code page.
// False, with a sentence in `why`, for bytes that are no text (NUL bytes
// that are no UTF-16, or control characters that no text holds).
bool DecodeTextBytes(const std::string& bytes, std::wstring* text, std::wstring* why);
