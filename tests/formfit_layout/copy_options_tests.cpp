// Whether the file manager shows its copy options pinned open is read from its
// INI file, again only when the file changed: every change of the value, by
// its last-write time or its size, gives the new answer.
#include <string>

#include "../../formfit/layout.h"
#include "formfit_access.h"
#include "test_support.h"
#include <gtest/gtest.h>

namespace {

bool SetWriteTime(const std::wstring& path, LONGLONG seconds) {
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    ULONGLONG ticks = (13300000000ULL + (ULONGLONG)seconds) * 10000000ULL;  // a day in 2022, plus `seconds`
    FILETIME time = {(DWORD)ticks, (DWORD)(ticks >> 32)};
    BOOL set = SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
    return set != 0;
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
