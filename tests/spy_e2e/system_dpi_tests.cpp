// The listing says when the dialog's process and the spy run at different
// system DPIs. Wine has no GetSystemDpiForProcess (every process there takes
// the DPI of the moment it starts, and none can ask another's), so stand-ins
// for the call answer here: one DPI for the process the dialog belongs to,
// opened by its id, another for the spy's own pseudo-handle.
#include <gtest/gtest.h>
#include <windows.h>

#include "dpi_awareness.h"
#include "filemanager.h"
#include "test_support.h"

namespace {

UINT g_theirs, g_ours;

UINT WINAPI StandInSystemDpi(HANDLE process) {
    return process == GetCurrentProcess() ? g_ours : g_theirs;
}

}  // namespace

TEST(SpySystemDpi, TheListingSaysWhenTheProcessesDiffer) {
    HWND dialog = CreateCustomDialog(L"QvSpySystemDpi", nullptr, 300, 100, L"Dpi");
    ASSERT_NE(dialog, nullptr);
    const struct {
        const char* name;
        UINT theirs, ours;
        const char* expected;  // part of the note; null: no note
    } cases[] = {
        {"the file manager started before the scale changed", 96, 144,
         "system DPI: 96 in the dialog's process, 144 in the spy"},
        {"the spy's scale is the lower", 144, 120, "scaled by 120/144 from what formfit measures"},
        {"the same", 120, 120, nullptr},
        {"no answer for the dialog's process", 0, 144, nullptr},
        {"no answer for the spy's", 96, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_theirs = c.theirs;
        g_ours = c.ours;
        const std::string note = Narrow(SystemDpiNote(dialog, StandInSystemDpi));
        if (c.expected) {
            EXPECT_NE(note.find(c.expected), std::string::npos) << note;
        } else {
            EXPECT_EQ(note, "");
        }
    }
    // Without the call, or without a window, nothing is said.
    EXPECT_EQ(SystemDpiNote(dialog, nullptr), L"");
    g_theirs = 96;
    g_ours = 144;
    EXPECT_EQ(SystemDpiNote(nullptr, StandInSystemDpi), L"");
    DestroyWindow(dialog);
}
