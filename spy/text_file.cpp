#include "text_file.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "console_text.h"

namespace {

bool HasWildcard(const std::wstring& name) { return name.find_first_of(L"*?") != std::wstring::npos; }

// The folder part of a path, with its trailing separator ("" for a bare name).
std::wstring FolderOf(const std::wstring& path) {
    size_t cut = path.find_last_of(L"\\/:");
    return cut == std::wstring::npos ? L"" : path.substr(0, cut + 1);
}

std::wstring SystemWords(DWORD code) {
    wchar_t* words = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, (LPWSTR)&words, 0, nullptr);
    std::wstring text = length && words ? std::wstring(words, length) : L"";
    if (words) LocalFree(words);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    return text.empty() ? Format(L"the system gives no reason (error %lu)", code) : text;
}

// Why a file could not be opened, in the words a user acts on.
std::wstring OpenErrorWords(const std::wstring& path, DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND: return L"no such file";
        case ERROR_PATH_NOT_FOUND: return L"no such folder: " + FolderOf(path);
        case ERROR_ACCESS_DENIED: return L"access denied: this user may not read the file";
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return L"another program has the file open and lets no one read it";
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY: return L"not a valid file name";
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME: return L"the network path cannot be reached";
        case ERROR_NOT_READY: return L"the drive is not ready";
        default: return SystemWords(code);
    }
}

// Character counts by the position of a zero byte: even or odd offsets.
struct ZeroBytes {
    size_t even = 0, odd = 0;
};

// UTF-16 code units to text; false when they hold a NUL character or a
// surrogate without its partner, which no text does.
bool Utf16ToText(const unsigned char* bytes, size_t count, bool bigEndian, std::wstring* text) {
    text->clear();
    text->reserve(count / 2);
    for (size_t i = 0; i + 1 < count; i += 2) {
        wchar_t unit = bigEndian ? (wchar_t)(bytes[i] << 8 | bytes[i + 1]) : (wchar_t)(bytes[i + 1] << 8 | bytes[i]);
        text->push_back(unit);
    }
    for (size_t i = 0; i < text->size(); ++i) {
        wchar_t c = (*text)[i];
        if (c == 0) return false;
        if (IS_HIGH_SURROGATE(c)) {
            if (i + 1 >= text->size() || !IS_LOW_SURROGATE((*text)[i + 1])) return false;
            ++i;
        } else if (IS_LOW_SURROGATE(c)) {
            return false;
        }
    }
    return true;
}

bool MultiByteToText(const std::string& bytes, size_t from, UINT codePage, DWORD flags, std::wstring* text) {
    text->clear();
    if (from >= bytes.size()) return true;
    const char* data = bytes.data() + from;
    int count = (int)(bytes.size() - from);
    int size = MultiByteToWideChar(codePage, flags, data, count, nullptr, 0);
    if (size <= 0) return false;
    text->assign((size_t)size, L'\0');
    return MultiByteToWideChar(codePage, flags, data, count, &(*text)[0], size) == size;
}

// Control characters that no script holds: all of C0 and DEL but the tab,
// the line ends, the form feed and the old end-of-file mark.
bool IsStrayControl(wchar_t c) {
    if (c == L'\t' || c == L'\n' || c == L'\r' || c == L'\f' || c == L'\v' || c == 0x1A) return false;
    return c < 0x20 || c == 0x7F;
}

}  // namespace

bool ResolveFileName(const std::wstring& path, std::wstring* file, std::wstring* why) {
    if (!HasWildcard(path)) {
        *file = path;
        return true;
    }
    std::wstring folder = FolderOf(path);
    if (HasWildcard(folder)) {
        *why = L"wildcards (* and ?) work in the file's name, not in its folder";
        return false;
    }
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    if (names.empty()) {
        *why = L"no file matches";
        return false;
    }
    if (names.size() > 1) {
        std::sort(names.begin(), names.end());
        std::wstring list;
        for (size_t i = 0; i < names.size() && i < 3; ++i) list += (i ? L", " : L"") + names[i];
        if (names.size() > 3) list += L", ...";
        *why = Format(L"%d files match (", (int)names.size()) + list + L"): name one";
        return false;
    }
    *file = folder + names[0];
    return true;
}

bool CanReadFile(const std::wstring& path, std::wstring* why) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        *why = OpenErrorWords(path, GetLastError());
        return false;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        *why = L"is a folder, not a file";
        return false;
    }
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *why = OpenErrorWords(path, GetLastError());
        return false;
    }
    CloseHandle(file);
    return true;
}

bool ReadWholeFile(const std::wstring& path, std::string* bytes, std::wstring* why) {
    if (!CanReadFile(path, why)) return false;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *why = OpenErrorWords(path, GetLastError());
        return false;
    }
    char chunk[4096];
    DWORD got = 0;
    bool ok = true;
    bytes->clear();
    while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr) != 0) && got) bytes->append(chunk, got);
    DWORD error = ok ? 0 : GetLastError();
    CloseHandle(file);
    if (!ok) *why = L"cannot read the file: " + SystemWords(error);
    return ok;
}

bool DecodeTextBytes(const std::string& bytes, std::wstring* text, std::wstring* why) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    const wchar_t* notUtf16 = L"this is no text file: it holds NUL bytes that are no UTF-16 text";
    if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        if (!Utf16ToText(b + 2, n - 2, b[0] == 0xFE, text)) {
            *why = notUtf16;
            return false;
        }
    } else {
        ZeroBytes zeros;
        for (size_t i = 0; i < n; ++i)
            if (!b[i]) ++(i % 2 ? zeros.odd : zeros.even);
        if (zeros.even || zeros.odd) {
            // Without a mark: a script's commands are ASCII, so in UTF-16 one
            // byte of most characters is zero, on the same side.
            size_t units = n / 2;
            bool little = zeros.odd * 5 >= units && zeros.odd > zeros.even * 2;
            bool big = zeros.even * 5 >= units && zeros.even > zeros.odd * 2;
            if (!(little || big) || !Utf16ToText(b, n, big, text)) {
                *why = notUtf16;
                return false;
            }
        } else {
            size_t from = n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
            if (!MultiByteToText(bytes, from, CP_UTF8, MB_ERR_INVALID_CHARS, text) &&
                !MultiByteToText(bytes, from, from ? CP_UTF8 : CP_ACP, 0, text)) {
                *why = L"cannot read the file's bytes as text";
                return false;
            }
        }
    }
    size_t stray = 0;
    for (wchar_t c : *text)
        if (IsStrayControl(c)) ++stray;
    // A few stray control characters are a mistake inside a text (check
    // shows them); many are a file that is no text.
    if (stray >= 4 && stray * 20 >= text->size()) {
        *why = Format(L"this is no text file: %d of its %d characters are control characters", (int)stray,
                      (int)text->size());
        return false;
    }
    return true;
}
