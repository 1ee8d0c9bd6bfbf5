// The watcher's hook: messages pass through untouched, shows and hides reach
// the layout and the position memory, which survives a reload.
#include <atomic>
#include <thread>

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

typedef LONG(NTAPI* LoaderLockProc)(ULONG flags, ULONG* state, ULONG_PTR* cookie);
typedef LONG(NTAPI* LoaderUnlockProc)(ULONG flags, ULONG_PTR cookie);

// The handles this process holds, counted one by one (Wine answers 0 to
// GetProcessHandleCount). Handle values are multiples of 4.
DWORD HandlesOpen() {
    DWORD count = 0;
    for (ULONG_PTR value = 4; value < 0x10000; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    }
    return count;
}

}  // namespace

// The watcher thread cannot start while another thread holds the loader lock
// (every new thread takes it to start), here for longer than ModifyDialogs
// waits for it. ModifyDialogs returns without it; the thread sets its hooks
// once it gets going; the unload ends it, removes those hooks and closes
// every handle that the activation opened.
TEST_F(FormfitE2E, AWatcherThatGetsGoingTooLateLeavesNothingBehind) {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    LoaderLockProc lock =
        reinterpret_cast<LoaderLockProc>(reinterpret_cast<void*>(GetProcAddress(ntdll, "LdrLockLoaderLock")));
    LoaderUnlockProc unlock =
        reinterpret_cast<LoaderUnlockProc>(reinterpret_cast<void*>(GetProcAddress(ntdll, "LdrUnlockLoaderLock")));
    ASSERT_TRUE(lock && unlock);
    HWND dialog = Custom(L"QvLateWatcher", 300, 100, L"Plain");
    std::wstring error;
    ASSERT_TRUE(host.Load(library, &error)) << Narrow(error);
    ASSERT_TRUE(host.Call(L"AddDialog", L"QvLateWatcher Hooked"));
    DWORD handlesBefore = HandlesOpen();
    ASSERT_NE(handlesBefore, 0u);
    std::atomic<bool> activated(false);
    std::thread holder([&] {
        ULONG state = 0;
        ULONG_PTR cookie = 0;
        if (lock(0, &state, &cookie) != 0) return;
        activated = host.Call(L"ModifyDialogs", L"");
        unlock(0, cookie);
    });
    holder.join();
    ASSERT_TRUE(activated);
    StandInHost::Pump(300);  // the watcher gets going now and sets its hooks
    ASSERT_TRUE(host.Unload());
    ASSERT_FALSE(LibraryMapped());
    StandInHost::Pump(50);
    EXPECT_EQ(HandlesOpen(), handlesBefore);
    EXPECT_EQ(SendMessageW(dialog, WM_APP + 1, 1, 2), EchoResult(1, 2));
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

namespace {

// Points a loaded library's import of `function` from `dll` at `replacement`;
// answers false when the library imports no such function.
bool PointImportAt(HMODULE module, const char* dll, const char* function, void* replacement) {
    BYTE* base = reinterpret_cast<BYTE*>(module);
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress) return false;
    for (const IMAGE_IMPORT_DESCRIPTOR* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         entry->Name; ++entry) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), dll) != 0) continue;
        const IMAGE_THUNK_DATA* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(
            base + (entry->OriginalFirstThunk ? entry->OriginalFirstThunk : entry->FirstThunk));
        IMAGE_THUNK_DATA* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++addresses) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const IMAGE_IMPORT_BY_NAME* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (lstrcmpA(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
            DWORD old = 0;
            if (!VirtualProtect(&addresses->u1.Function, sizeof(addresses->u1.Function), PAGE_READWRITE, &old))
                return false;
            addresses->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&addresses->u1.Function, sizeof(addresses->u1.Function), old, &old);
            return true;
        }
    }
    return false;
}

// As Windows answers in a process that allows no new executable code.
BOOL WINAPI RefuseExecutableProtection(LPVOID address, SIZE_T size, DWORD protection, PDWORD old) {
    const DWORD kExecutable = PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    if (protection & kExecutable) {
        SetLastError(1655);  // ERROR_DYNAMIC_CODE_BLOCKED
        return FALSE;
    }
    return VirtualProtect(address, size, protection, old);
}

LPVOID WINAPI RefuseMemory(LPVOID, SIZE_T, DWORD, DWORD) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

}  // namespace

// Windows may forbid a process new executable code (a mitigation a program
// can turn on for itself), or have no memory left: the hook gate cannot be
// made then, and nothing is watched. ModifyDialogs says so once, in the
// host's message, and the dialogs stay as they are. Wine enforces no such
// setting, so the library's own imports are pointed at stand-ins that
// refuse as Windows does.
TEST_F(FormfitE2E, AGateWindowsRefusesIsReportedOnceAndNothingIsWatched) {
    struct Case {
        const char* function;
        void* refusal;
        const wchar_t* words;
    };
    const Case cases[] = {
        {"VirtualProtect", reinterpret_cast<void*>(&RefuseExecutableProtection), L"does not allow new program code"},
        {"VirtualAlloc", reinterpret_cast<void*>(&RefuseMemory), L"refused formfit the memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        std::wstring error;
        ASSERT_TRUE(host.Load(library, &error)) << Narrow(error);
        ASSERT_TRUE(PointImportAt(GetModuleHandleW(library.c_str()), "kernel32.dll", c.function, c.refusal));
        ASSERT_TRUE(host.Call(L"AddDialog", L"QvUnwatched Watched /X:40"));
        host.Clear();
        ASSERT_TRUE(host.Call(L"ModifyDialogs", L""));
        ASSERT_TRUE(host.Call(L"ModifyDialogs", L""));
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].kind, static_cast<DWORD>(HOST_MESSAGE_ERROR));
        EXPECT_NE(host.messages[0].text.find(c.words), std::wstring::npos) << Narrow(host.messages[0].text);
        EXPECT_NE(host.messages[0].text.find(L"dialogs stay as they are"), std::wstring::npos);

        HWND dialog = Custom(L"QvUnwatched", 532, 200, L"Own");
        Rects before = Snapshot(dialog);
        Show(dialog);
        ExpectRects(before);
        EXPECT_EQ(TextOf(dialog), L"Own");
        ASSERT_TRUE(host.Unload());
        ASSERT_FALSE(LibraryMapped());
        DestroyWindow(dialog);
    }
}
