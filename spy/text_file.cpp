#include "text_file.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "../formfit/command_grammar.h"
#include "../host/script_text.h"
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

// UTF-16 code units to text, as they stand: a NUL character or a lone
// surrogate is kept, and said later on its line.
void Utf16ToText(const unsigned char* bytes, size_t count, bool bigEndian, std::wstring* text) {
    text->clear();
    text->reserve(count / 2);
    for (size_t i = 0; i + 1 < count; i += 2)
        text->push_back(bigEndian ? (wchar_t)(bytes[i] << 8 | bytes[i + 1]) : (wchar_t)(bytes[i + 1] << 8 | bytes[i]));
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

// The bytes as 8-bit text: UTF-8 (after its mark), else the ANSI code page.
bool EightBitToText(const std::string& bytes, std::wstring* text) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t from = bytes.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
    return MultiByteToText(bytes, from, CP_UTF8, MB_ERR_INVALID_CHARS, text) ||
           MultiByteToText(bytes, from, from ? CP_UTF8 : CP_ACP, 0, text);
}

// How much a reading of the bytes looks like a start-up script: the lines
// whose first word is a formfit command, then those whose first word is a
// word of plain letters (a command of the host's own).
struct Score {
    int formfit = 0, words = 0;
    bool operator>(const Score& other) const {
        return formfit != other.formfit ? formfit > other.formfit : words > other.words;
    }
};

Score ScoreOf(const std::wstring& text) {
    Score score;
    for (const ScriptLine& line : ScriptLines(text)) {
        if (CommandNamed(line.word.c_str()) != COMMAND_COUNT) {
            ++score.formfit;
            continue;
        }
        bool word = line.word.size() >= 2;
        for (wchar_t c : line.word) word = word && ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'));
        if (word) ++score.words;
    }
    return score;
}

}  // namespace

size_t StrayCharacterAt(const std::wstring& text, size_t from) {
    for (size_t i = from; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (IS_HIGH_SURROGATE(c)) {
            if (i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1])) {
                ++i;
                continue;
            }
            return i;
        }
        if (IS_LOW_SURROGATE(c)) return i;
        if (c == L'\t' || c == L'\n' || c == L'\r' || c == L'\f' || c == L'\v' || c == 0x1A) continue;
        if (c < 0x20 || c == 0x7F) return i;
    }
    return std::wstring::npos;
}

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

bool ReadWholeFile(const std::wstring& path, std::string* bytes, std::wstring* why, ULONGLONG largest) {
    if (!CanReadFile(path, why)) return false;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *why = OpenErrorWords(path, GetLastError());
        return false;
    }
    // By its size first, before a byte of it is read.
    LARGE_INTEGER size = {};
    bool tooLarge = GetFileSizeEx(file, &size) && (ULONGLONG)size.QuadPart > largest;
    char chunk[4096];
    DWORD got = 0;
    bool ok = true;
    bytes->clear();
    while (!tooLarge && (ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr) != 0) && got) {
        bytes->append(chunk, got);
        tooLarge = bytes->size() > largest;  // it grew while being read
    }
    DWORD error = ok ? 0 : GetLastError();
    CloseHandle(file);
    if (tooLarge) {
        ULONGLONG length = std::max((ULONGLONG)size.QuadPart, (ULONGLONG)bytes->size());
        *why = L"the file is " + std::to_wstring(length) + L" bytes long (" + std::to_wstring((length + (1 << 19)) >> 20) +
               L" MB), far more than any script (a start-up script is a few kilobytes): formfit-spy reads files of "
               L"up to " + std::to_wstring(largest >> 20) + L" MB";
        bytes->clear();
        return false;
    }
    if (!ok) *why = L"cannot read the file: " + SystemWords(error);
    return ok;
}

bool DecodeTextBytes(const std::string& bytes, std::wstring* text, std::wstring* why) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        Utf16ToText(b + 2, n - 2, b[0] == 0xFE, text);
    } else if (std::find(bytes.begin(), bytes.end(), '\0') == bytes.end()) {
        // No text in UTF-16 is without a zero byte: a script's commands are
        // ASCII letters, each with a zero byte beside it.
        if (!EightBitToText(bytes, text)) {
            *why = L"cannot read the file's bytes as text";
            return false;
        }
    } else {
        // UTF-16 without a mark, in either byte order, or 8-bit text with a
        // stray NUL: the reading that finds the most command words. The share
        // of zero bytes decides nothing: a text of many Chinese characters
        // has few of them.
        size_t odd = 0, even = 0;
        for (size_t i = 0; i < n; ++i)
            if (!b[i]) ++(i % 2 ? odd : even);
        std::wstring little, big, eightBit;
        Utf16ToText(b, n, false, &little);
        Utf16ToText(b, n, true, &big);
        bool haveEightBit = EightBitToText(bytes, &eightBit);
        Score scoreLittle = ScoreOf(little), scoreBig = ScoreOf(big);
        Score scoreEightBit = haveEightBit ? ScoreOf(eightBit) : Score();
        // As many either way: the order of the ASCII characters' zero bytes.
        bool takeBig = scoreBig > scoreLittle || (!(scoreLittle > scoreBig) && even > odd);
        Score best = takeBig ? scoreBig : scoreLittle;
        // 8-bit text with a NUL by mistake only where that finds more formfit
        // lines: a file of NUL bytes is taken as UTF-16.
        if (haveEightBit && scoreEightBit.formfit > best.formfit) {
            text->swap(eightBit);
        } else if (best.formfit == 0 && best.words == 0) {
            // No line begins with a command, whichever way: an image, a program.
            *why = L"this is no text file: it holds NUL bytes, and read as UTF-16 or as 8-bit text none of its lines "
                   L"begins with a command";
            return false;
        } else {
            text->swap(takeBig ? big : little);
        }
    }
    // Control characters and halves of characters are said on their lines;
    // only a file of which no line can be read is no text.
    bool anyLine = false, readable = false;
    size_t start = 0;
    while (start < text->size() && !readable) {
        size_t end = text->find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) end = text->size();
        std::wstring line = text->substr(start, end - start);
        if (line.find_first_not_of(L" \t\f\v\x1A") != std::wstring::npos) {
            anyLine = true;
            readable = StrayCharacterAt(line) == std::wstring::npos;
        }
        start = end + 1;
    }
    if (anyLine && !readable) {
        *why = L"this is no text file: none of its lines can be read as text (each holds NUL bytes or control "
               L"characters), in UTF-16, UTF-8 or the ANSI code page";
        return false;
    }
    return true;
}
