// Small helpers shared by the test programs.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Folder of the running test program; the built DLLs land beside it.
std::wstring BinDir();
// Path of a built file in BinDir(), such as L"quorvel_formfit.dll".
std::wstring BinFile(const wchar_t* name);
// A fresh, empty folder of its own under the temporary folder.
std::wstring MakeTempDir(const wchar_t* tag);
// Copies a file into a folder and answers the new path ("" on failure).
std::wstring CopyFileTo(const std::wstring& source, const std::wstring& folder);
// The names (without folder) of the files that a wildcard pattern matches.
std::vector<std::wstring> FileNamesMatching(const std::wstring& pattern);
// Reads a whole file as bytes ("" when it cannot be read).
std::string ReadFileBytes(const std::wstring& path);
// Writes bytes to a file, replacing it.
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
// Holds a lock named `name` across test processes for its lifetime: tests
// that change a setting of the whole session (the wallpaper) run one at a
// time even when CTest runs several programs at once.
class SessionSettingLock {
public:
    explicit SessionSettingLock(const wchar_t* name) : mutex_(CreateMutexW(nullptr, FALSE, name)) {
        if (mutex_) WaitForSingleObject(mutex_, 60000);
    }
    ~SessionSettingLock() {
        if (mutex_) {
            ReleaseMutex(mutex_);
            CloseHandle(mutex_);
        }
    }
    SessionSettingLock(const SessionSettingLock&) = delete;
    SessionSettingLock& operator=(const SessionSettingLock&) = delete;

private:
    HANDLE mutex_;
};

// UTF-16 <-> UTF-8 for messages in assertions.
std::string Narrow(const std::wstring& text);
std::wstring Widen(const std::string& text);
