// Whether the file manager shows its copy options pinned open is read from its
// INI file, again only when the file changed: every change of the value, by
// its last-write time or its size, gives the new answer.
#include <string>

#include "../../formfit/copy_options.h"
#include "formfit_access.h"
#include "test_support.h"
#include <gtest/gtest.h>

namespace {

bool SetWriteTime(const std::wstring& path, const FILETIME& time) {
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BOOL set = SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
    return set != 0;
}

FILETIME TimeOf(ULONGLONG seconds) {
    ULONGLONG ticks = seconds * 10000000ULL;
    return FILETIME{(DWORD)ticks, (DWORD)(ticks >> 32)};
}

// A day in 2022, plus `seconds`.
bool SetWriteTime(const std::wstring& path, LONGLONG seconds) {
    return SetWriteTime(path, TimeOf(13300000000ULL + (ULONGLONG)seconds));
}

// A write just now, as the file system keeps its time: a minute ahead of the
// clock, so that no slowness of the machine lets it lie a whole time step
// before the read that follows.
FILETIME JustNow() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULONGLONG ticks = ((ULONGLONG)now.dwHighDateTime << 32 | now.dwLowDateTime) / 10000000ULL;
    return TimeOf(ticks + 60);
}

// The profile functions read the file's present text. Wine's keep a file
// they read until its last-write time changes (Windows keeps none): the file
// is read once with another time, and its own time put back.
void ExpectSeenByTheProfileFunctions(const std::wstring& path, const FILETIME& time, int value) {
    ASSERT_TRUE(SetWriteTime(path, TimeOf(13200000000ULL)));
    GetPrivateProfileIntW(L"Configuration", L"ShowCopyOptions", -1, path.c_str());
    ASSERT_TRUE(SetWriteTime(path, time));
    ASSERT_EQ((int)GetPrivateProfileIntW(L"Configuration", L"ShowCopyOptions", -1, path.c_str()), value);
}

bool WriteWithTime(const std::wstring& path, const std::string& content, const FILETIME& time) {
    return WriteFileBytes(path, content) && SetWriteTime(path, time);
}

}  // namespace

TEST(FormfitCopyOptions, TheAnswerFollowsEveryChangeOfTheFile) {
    ResetFormfit();
    std::wstring path = MakeTempDir(L"copyoptions") + L"\\settings.ini";
    const std::string kOn = "[Configuration]\r\nShowCopyOptions=1\r\n";
    const std::string kOff = "[Configuration]\r\nShowCopyOptions=0\r\n";
    // A realistic settings file runs to many kilobytes, the key near its end.
    std::string large = "[Layout]\r\n";
    for (int i = 0; large.size() < 100000; ++i) large += "Key" + std::to_string(i) + "=some value of the file manager\r\n";
    struct Step {
        const char* what;
        std::string content;  // empty: the file is deleted
        LONGLONG writtenAt;   // seconds
        bool pinned;
    } steps[] = {
        {"first read", kOn, 0, true},
        {"unchanged", kOn, 0, true},
        {"the value changed, same size, written later", kOff, 10, false},
        // (Under Wine the profile functions keep a file they read until its
        // last-write time changes, whatever its size: a change of the size
        // alone is not seen below us, so each change here is written later.)
        {"the value changed, another size", kOn + "; pinned\r\n", 15, true},
        {"a large file with the key near its end", large + kOff, 20, false},
        {"the large file with the value changed", large + kOn, 30, true},
        {"the file deleted", "", 0, false},
        {"the file back", kOn, 0, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.content.empty()) {
            ASSERT_TRUE(DeleteFileW(path.c_str()));
        } else {
            ASSERT_TRUE(WriteFileBytes(path, step.content));
            ASSERT_TRUE(SetWriteTime(path, step.writtenAt));
        }
        EXPECT_EQ(CopyOptionsPinned(path.c_str()), step.pinned);
        EXPECT_EQ(CopyOptionsPinned(path.c_str()), step.pinned);  // asked again at once
    }
    EXPECT_FALSE(CopyOptionsPinned(L""));
    EXPECT_FALSE(CopyOptionsPinned(nullptr));
    DeleteFileW(path.c_str());
}

// Two texts of one size and one last-write time: FAT keeps times in 2 s
// steps, and a file copied or moved keeps its source's time. The answer kept
// from the first must not stand for the second when the first was read in
// the time step of its last write (a second write may then leave the time
// as it was), or when the second is another file put in its place.
TEST(FormfitCopyOptions, AKeptAnswerNeverStandsForAnotherTextOfTheSameSizeAndTime) {
    ResetFormfit();
    const std::wstring folder = MakeTempDir(L"copyoptionsstale");
    const std::wstring path = folder + L"\\settings.ini", other = folder + L"\\saved.ini";
    const std::string kOn = "[Configuration]\r\nShowCopyOptions=1\r\n";
    const std::string kOff = "[Configuration]\r\nShowCopyOptions=0\r\n";
    const FILETIME old = TimeOf(13300000000ULL);
    const struct {
        const char* name;
        bool justNow;  // the first text's time: just now, or long ago
        bool replaced;  // the second text comes in another file moved over the first
    } cases[] = {
        {"rewritten in the time step of the first read", true, false},
        {"replaced by another file", false, true},
        {"replaced by another file in the time step of the first read", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetCopyOptionsAnswer();
        const FILETIME time = c.justNow ? JustNow() : old;
        ASSERT_TRUE(WriteWithTime(path, kOff, time));
        ASSERT_FALSE(CopyOptionsPinned(path.c_str()));
        if (c.replaced) {
            ASSERT_TRUE(WriteWithTime(other, kOn, time));
            ASSERT_TRUE(MoveFileExW(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
        } else {
            ASSERT_TRUE(WriteWithTime(path, kOn, time));
        }
        ExpectSeenByTheProfileFunctions(path, time, 1);
        EXPECT_TRUE(CopyOptionsPinned(path.c_str())) << "the answer kept from the first text stood for the second";
    }
    DeleteFileW(path.c_str());
    RemoveDirectoryW(folder.c_str());
}
