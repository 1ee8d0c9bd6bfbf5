#include "console_text.h"

#include <cstdarg>
#include <cwchar>

namespace {

HANDLE g_outputCopy = nullptr;  // a file that standard output's lines go to as well

void WriteUtf8(HANDLE handle, const std::wstring& text) {
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return;
    std::string utf8((size_t)bytes, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &utf8[0], bytes, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(handle, utf8.data(), (DWORD)utf8.size(), &written, nullptr);
}

void Write(DWORD which, const std::wstring& line) {
    HANDLE handle = GetStdHandle(which);
    if (!handle || handle == INVALID_HANDLE_VALUE) return;
    std::wstring text = line + L"\n";
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(handle, &mode)) {
        WriteConsoleW(handle, text.c_str(), (DWORD)text.size(), &written, nullptr);
        return;
    }
    WriteUtf8(handle, text);
}

}  // namespace

void PrintOut(const std::wstring& line) {
    Write(STD_OUTPUT_HANDLE, line);
    // The copy has Windows' line ends, so that Notepad shows its lines.
    if (g_outputCopy) WriteUtf8(g_outputCopy, line + L"\r\n");
}

void CopyOutputTo(HANDLE file) { g_outputCopy = file; }
void PrintErr(const std::wstring& line) { Write(STD_ERROR_HANDLE, line); }

std::wstring Format(const wchar_t* format, ...) {
    wchar_t buffer[1024];
    va_list args;
    va_start(args, format);
    int length = vswprintf(buffer, 1024, format, args);
    va_end(args);
    if (length < 0) buffer[1023] = 0;
    return buffer;
}

std::wstring OneLine(const std::wstring& text) {
    std::wstring out = text;
    for (wchar_t& c : out)
        if (c == L'\t' || c == L'\r' || c == L'\n') c = L' ';
    return out;
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + OneLine(text) + L"\""; }

std::wstring DescribeRect(const RECT& rect) {
    return Format(L"left %ld top %ld width %ld height %ld", rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top);
}

std::wstring HandleText(HWND window) { return Format(L"0x%lX", (unsigned long)(ULONG_PTR)window); }
