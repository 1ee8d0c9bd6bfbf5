// The watcher's hook: messages pass through untouched, shows and hides reach
// the layout and the position memory, which survives a reload.
#include "formfit_e2e_fixture.h"

namespace {

bool Recorded(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    for (const RecordedMessage& m : RecordedMessages())
        if (m.window == window && m.message == message && m.wParam == wParam && m.lParam == lParam) return true;
    return false;
}

}  // namespace

TEST_F(FormfitE2E, MessagesReachTheWindowUntouched) {
    Activate({L"AddDialog QvEcho Hooked"});
    HWND dialog = Custom(L"QvEcho", 300, 100, L"Plain");
    RecordedMessages().clear();
    EXPECT_EQ(SendMessageW(dialog, WM_APP + 7, 11, 22), EchoResult(11, 22));
    EXPECT_TRUE(Recorded(dialog, WM_APP + 7, 11, 22));
    SendMessageW(dialog, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Renamed"));
    EXPECT_EQ(TextOf(dialog), L"Renamed");

    Show(dialog);
    EXPECT_EQ(TextOf(dialog), L"Hooked");  // the hook is live
    EXPECT_TRUE(Recorded(dialog, WM_SHOWWINDOW, TRUE, 0));
    Hide(dialog);
    EXPECT_TRUE(Recorded(dialog, WM_SHOWWINDOW, FALSE, 0));
}

TEST_F(FormfitE2E, PositionRememberedThroughHideAndReload) {
    const std::vector<std::wstring> script = {L"AddDialog QvPlace /SAVE:15 /X:30"};
    Activate(script);
    HWND dialog = Custom(L"QvPlace", 532, 200);
    RECT before = WindowRect(dialog);
    Show(dialog);
    EXPECT_RECT(WindowRect(dialog), Offset(before, 30, 0, 0, 0));
    EXPECT_NE(GetPropW(dialog, L"HASH"), nullptr);
    int w = before.right - before.left + 10, h = before.bottom - before.top + 20;
    MoveWindow(dialog, 321, 234, w, h, TRUE);
    Hide(dialog);
    DestroyWindow(dialog);
    ASSERT_TRUE(host.Unload());
    ASSERT_FALSE(LibraryMapped());

    Activate(script);
    HWND again = Custom(L"QvPlace", 532, 200);
    Show(again);
    EXPECT_RECT(WindowRect(again), (RECT{321, 234, 321 + w, 234 + h}));
}

// Unloading right after ModifyDialogs, while the watcher may still be starting:
// the process survives (terminating a watcher in its start-up took Wine down)
// and no hook is left behind pointing into the unmapped library (the next
// message to a window of this thread would crash).
TEST_F(FormfitE2E, UnloadRightAfterActivationLeavesNoHookBehind) {
    HWND dialog = Custom(L"QvRace", 300, 100, L"Plain");
    for (int round = 0; round < 20; ++round) {
        std::wstring error;
        ASSERT_TRUE(host.Load(library, &error)) << Narrow(error);
        ASSERT_TRUE(host.Call(L"AddDialog", L"QvRace Hooked"));
        ASSERT_TRUE(host.Call(L"ModifyDialogs", L""));
        ASSERT_TRUE(host.Unload());
        ASSERT_FALSE(LibraryMapped());
        StandInHost::Pump(5);
        EXPECT_EQ(SendMessageW(dialog, WM_APP + 1, 1, 2), EchoResult(1, 2));
    }
    Show(dialog);
    EXPECT_EQ(TextOf(dialog), L"Plain");
}

namespace {

// What the marks of position memory were when the window procedure saw
// WM_NCDESTROY, by then the last message a window receives.
struct MarksAtDestroy {
    static WNDPROC original;
    static int marksLeft;
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCDESTROY) {
            marksLeft = 0;
            for (const wchar_t* name : {L"HASH", L"DHASH", L"QuorvelFormfitRestored"})
                marksLeft += GetPropW(window, name) != nullptr;
        }
        return CallWindowProcW(original, window, message, wParam, lParam);
    }
};
WNDPROC MarksAtDestroy::original = nullptr;
int MarksAtDestroy::marksLeft = -1;

}  // namespace

// A window's properties must be removed before it is destroyed: the marks
// that a restore sets are gone when the dialog's own procedure sees
// WM_NCDESTROY.
TEST_F(FormfitE2E, TheMarksOfARestoredDialogGoWithIt) {
    Activate({L"AddDialog QvMarked Marked /SAVE:15"});
    HWND dialog = Custom(L"QvMarked", 532, 200);
    Show(dialog);
    ASSERT_NE(GetPropW(dialog, L"QuorvelFormfitRestored"), nullptr);
    MarksAtDestroy::original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MarksAtDestroy::Procedure)));
    MarksAtDestroy::marksLeft = -1;
    DestroyWindow(dialog);
    EXPECT_EQ(MarksAtDestroy::marksLeft, 0);
}
