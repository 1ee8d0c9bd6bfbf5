#include "copy_options.h"

#include <winternl.h>

namespace {

// What the file looked like when an answer was read from it.
struct FileState {
    ULONGLONG index;  // the file's number on its volume: another file put in its place has another
    FILETIME written;
    ULONGLONG size;
};

// The last answer kept, with the file it came from.
struct PinnedAnswer {
    bool valid;
    bool pinned;
    FileState file;
    wchar_t path[MAX_PATH];
};
PinnedAnswer g_pinnedAnswer;

// The steps in which file systems keep last-write times: FAT's are 2 s.
const ULONGLONG kCoarsestTimeStep = 2ULL * 10000000ULL;  // in 100 ns

// A path that names the same file for the profile functions as for the file
// functions: one with a drive or a server. The profile functions look for
// any other name in the Windows folder.
bool IsFullPath(const wchar_t* path) {
    if (path[0] == L'\\' && path[1] == L'\\') return true;
    return path[0] && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
}

// A file on a server, by its name or its drive: another computer may change
// it with a clock of its own, and its times and identity are the server's
// say. No answer is kept for one.
bool OnNetwork(const wchar_t* path) {
    if (path[0] == L'\\' && path[1] == L'\\') return true;
    const wchar_t root[] = {path[0], L':', L'\\', 0};
    return GetDriveTypeW(root) == DRIVE_REMOTE;
}

// Reads the file's number, last-write time and size through a handle that
// asks for no access and shares everything, so that it never stands in the
// way of the file manager writing, renaming or deleting the file. The number
// is the file index that GetFileInformationByHandle answers, asked for alone:
// that call also asks for the volume's serial number, which Wine answers
// through its mount manager, a call to another process that costs more than
// reading the whole INI file. A file put in the file's place on the same
// drive gets another number.
bool ReadFileState(const wchar_t* path, FileState* state) {
    HANDLE file = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;  // also a directory
    IO_STATUS_BLOCK io;
    LARGE_INTEGER index, size;
    const bool read = NT_SUCCESS(NtQueryInformationFile(file, &io, &index, sizeof(index), FileInternalInformation)) &&
                      GetFileTime(file, nullptr, nullptr, &state->written) && GetFileSizeEx(file, &size);
    CloseHandle(file);
    if (!read) return false;
    state->index = static_cast<ULONGLONG>(index.QuadPart);
    state->size = static_cast<ULONGLONG>(size.QuadPart);
    return true;
}

bool SameState(const FileState& a, const FileState& b) {
    return a.index == b.index && CompareFileTime(&a.written, &b.written) == 0 && a.size == b.size;
}

ULONGLONG Ticks(const FILETIME& time) { return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

// Whether a write after `now` is sure to change a last-write time of
// `written`: only when `written` lies a whole step before it.
bool SettledBefore(const FILETIME& written, const FILETIME& now) {
    const ULONGLONG at = Ticks(written);
    return at <= Ticks(now) && Ticks(now) - at >= kCoarsestTimeStep;
}

}  // namespace

bool CopyOptionsPinned(const wchar_t* fileManagerIni) {
    // Without COMMANDER_INI there is no setting to read (an empty file name
    // would make the profile functions look elsewhere).
    if (!fileManagerIni || !fileManagerIni[0]) return false;
    PinnedAnswer& last = g_pinnedAnswer;
    const bool sameName = last.valid && lstrcmpiW(last.path, fileManagerIni) == 0;
    // The moment of the read, taken before the file is looked at: a write
    // from here on changes a time that lay a whole step before it.
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    FileState file;
    const bool local = sameName || (IsFullPath(fileManagerIni) && lstrlenW(fileManagerIni) < MAX_PATH &&
                                    !OnNetwork(fileManagerIni));
    const bool known = local && ReadFileState(fileManagerIni, &file);
    if (known && sameName && SameState(last.file, file)) return last.pinned;
    bool pinned = GetPrivateProfileIntW(L"Configuration", L"ShowCopyOptions", 0, fileManagerIni) == 1;
    // A kept answer's drive was local when it was kept; should the name
    // lead to a server now, its volume is another.
    last.valid = known && SettledBefore(file.written, now) && (!sameName || !OnNetwork(fileManagerIni));
    if (last.valid) {
        last.pinned = pinned;
        last.file = file;
        lstrcpynW(last.path, fileManagerIni, MAX_PATH);
    }
    return pinned;
}

void ForgetCopyOptionsAnswer() { ZeroMemory(&g_pinnedAnswer, sizeof(g_pinnedAnswer)); }
