// What every benchmark program shares: a high-resolution clock, medians,
// plain-line output and the folder the built libraries lie in.
//
// The figures are wall-clock times taken with QueryPerformanceCounter. Under
// Wine an instruction count would be steadier, but Wine processes do not run
// well under valgrind, so the programs take several rounds, interleave the
// variants within each round and report medians.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

inline LONGLONG Ticks() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

inline double TicksToNs(LONGLONG ticks) {
    static LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    return static_cast<double>(ticks) * 1e9 / static_cast<double>(frequency);
}

inline double ElapsedNs(LONGLONG start) { return TicksToNs(Ticks() - start); }

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

inline double Min(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

inline double Max(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

// One plain line on standard output, flushed at once so that the lines of the
// programs run one after another keep their order.
inline void Line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    fputc('\n', stdout);
    fflush(stdout);
}

inline std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += (c < 128) ? static_cast<char>(c) : '?';
    return out;
}

// The folder of this program, where the build puts the libraries as well.
inline std::wstring ProgramDir() {
    wchar_t path[MAX_PATH] = L"";
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path, length);
    size_t slash = dir.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : dir.substr(0, slash);
}

inline std::wstring LibraryPath(const wchar_t* name) { return ProgramDir() + L"\\" + name; }

// A fresh scratch folder under the temporary folder.
inline std::wstring ScratchDir(const wchar_t* tag) {
    wchar_t temp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temp);
    std::wstring dir = std::wstring(temp) + L"quorvel-bench-" + tag + L"-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

// A plain top-level window of a class of its own, hidden, whose procedure is
// `procedure`: the target of the message benchmarks.
inline HWND CreatePlainWindow(const wchar_t* className, WNDPROC procedure) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    RegisterClassExW(&wc);
    return CreateWindowExW(0, className, L"plain", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// "5 rounds" from the argument at `index`, or the default when there is none.
// An argument that is not a whole number from 1 to 999999999 ends the program
// with a message: a run never goes ahead on figures other than those asked for.
inline int ArgCount(int argc, char** argv, int index, int fallback) {
    if (argc <= index) return fallback;
    const char* text = argv[index];
    size_t digits = strspn(text, "0123456789");
    int value = digits && !text[digits] && digits <= 9 ? atoi(text) : 0;
    if (value <= 0) {
        printf("argument %d (\"%s\") is not a whole number from 1 to 999999999\n", index, text);
        fflush(stdout);
        ExitProcess(5);
    }
    return value;
}

// Writes a file manager's settings file of about `padding` bytes of other
// settings, with ShowCopyOptions=0 (copy options folded) at its end, so that
// reading the key scans all of it.
inline bool WriteFileManagerSettings(const std::wstring& path, size_t padding) {
    std::string text = "[Layout]\r\nShowButtonBar=1\r\n";
    for (int i = 0; text.size() < padding; ++i)
        text += "Setting" + std::to_string(i) + "=a value of the file manager's own, of a usual length\r\n";
    text += "[Configuration]\r\nShowCopyOptions=0\r\n";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, text.data(), (DWORD)text.size(), &written, nullptr);
    // Written an hour ago, as the file manager's settings are long before a
    // show: formfit keeps no answer from a file written in the last 2 s.
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULONGLONG ticks = ((ULONGLONG)now.dwHighDateTime << 32 | now.dwLowDateTime) - 3600ULL * 10000000ULL;
    FILETIME hourAgo = {(DWORD)ticks, (DWORD)(ticks >> 32)};
    ok = ok && SetFileTime(file, nullptr, nullptr, &hourAgo);
    CloseHandle(file);
    return ok && written == text.size();
}

}  // namespace bench
