// Console output of formfit-spy: plain text lines ending in "\n". On a console
// the text goes out as UTF-16 (WriteConsoleW); into a file or a pipe as UTF-8,
// so that listings diff well whatever the console's code page.
#pragma once

#include <windows.h>

#include <string>

void PrintOut(const std::wstring& line);  // standard output, one line
void PrintErr(const std::wstring& line);  // standard error, one line
// From now on every line of standard output also goes to `file`, as UTF-8
// with CR LF (null: no more).
void CopyOutputTo(HANDLE file);

// printf-style formatting into a std::wstring (at most 1023 characters).
std::wstring Format(const wchar_t* format, ...);

// A window text made printable on one line: tabs and line breaks become blanks.
std::wstring OneLine(const std::wstring& text);
// The same in double quotes, for the readable listings.
std::wstring Quoted(const std::wstring& text);

// "left 10 top 8 width 512 height 16"
std::wstring DescribeRect(const RECT& rect);
// "0x1A2B"
std::wstring HandleText(HWND window);
