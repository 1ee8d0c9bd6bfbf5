// The library lives and dies with its host: whatever is pending when the host
// frees it (a /WAIT pass, a follow-up polling for the copy options, hooks in
// the middle of a show), FreeLibrary returns with the library unmapped, no
// hook of ours left, and nothing of ours that could run later. A reload
// starts afresh with the new script's definitions.
#include <atomic>
#include <thread>

#include "formfit_e2e_fixture.h"
#include "process_run.h"

namespace {

class FormfitLifetime : public FormfitE2E {
protected:
    // Unloads on this thread (the user-interface thread) and checks that the
    // library is gone at once.
    void UnloadNow() {
        ASSERT_TRUE(host.Unload());
        ASSERT_FALSE(LibraryMapped()) << "FreeLibrary returned with the library still mapped";
        RetrieveAPostedMessage();
    }

    // A hook for retrieved messages runs only when the thread retrieves a
    // posted one: after an unload, one is posted and retrieved, so that a
    // hook left behind is called (into the freed image, which the exception
    // watch sees even where Wine swallows the fault).
    void RetrieveAPostedMessage() {
        PostMessageW(host.MainWindow(), WM_NULL, 0, 0);
        PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
        StandInHost::Pump(50);
    }

    // A dialog shown again after the unload is left exactly as it is: no
    // hook, timer or pass of the library acts on it any more.
    void ExpectLeftAlone(HWND dialog, const wchar_t* title) {
        if (IsWindowVisible(dialog)) Hide(dialog);
        Rects before = Snapshot(dialog);
        Show(dialog, 600);
        ExpectRects(before);
        EXPECT_EQ(TextOf(dialog), title);
    }

    HWND FoldedCopyMove() {
        CopyMoveDialogOptions options;
        options.unfolded = 0;
        options.unfoldDelayMs = 0;  // unfolded only by UnfoldCopyOptions
        return CopyMoveDialog(options);
    }
};

TEST_F(FormfitLifetime, UnloadWithADelayedPassPending) {
    Activate({L"AddDialog QvLate Late /WAIT:800 /X:20", L"AddControl TButton 1 /X:30"});
    HWND dialog = Custom(L"QvLate", 532, 200, L"Early");
    AddStandInControl(dialog, L"TButton", 10, 10, 80, 24, L"B");
    Rects before = Snapshot(dialog);
    ShowWindow(dialog, SW_SHOWNOACTIVATE);
    StandInHost::Pump(100);  // the pass waits
    UnloadNow();
    StandInHost::Pump(1200);  // long past the wait: the pass never runs
    ExpectRects(before);
    EXPECT_EQ(TextOf(dialog), L"Early");
    ExpectLeftAlone(dialog, L"Early");
}

TEST_F(FormfitLifetime, UnloadWhileTheFollowUpPolls) {
    Activate({}, L"/NARROW");
    HWND dialog = FoldedCopyMove();
    Show(dialog);  // the follow-up polls for the third combo box
    UnloadNow();
    ASSERT_TRUE(UnfoldCopyOptions(dialog));
    Rects unfolded = Snapshot(dialog);
    StandInHost::Pump(300);  // several polling periods: nobody polls any more
    ExpectRects(unfolded);
    ExpectLeftAlone(dialog, L"Copy");
}

TEST_F(FormfitLifetime, AHiddenCopyMoveDialogStopsItsFollowUp) {
    Activate({}, L"/NARROW");
    HWND dialog = FoldedCopyMove();
    Show(dialog);
    Hide(dialog);  // the file manager keeps its dialog and hides it
    // The options unfold while the dialog is hidden: a hidden dialog's
    // follow-up has ended, so nothing inside the option group moves.
    ASSERT_TRUE(UnfoldCopyOptions(dialog));
    Rects hidden = Snapshot(dialog);
    StandInHost::Pump(300);
    ExpectRects(hidden);
    UnloadNow();  // nothing pending keeps the library
    ExpectLeftAlone(dialog, L"Copy");
}

TEST_F(FormfitLifetime, AShownAgainCopyMoveDialogGetsAFreshFollowUp) {
    Activate({}, L"/NARROW");
    HWND dialog = FoldedCopyMove();
    Show(dialog);
    Hide(dialog);
    // The first show narrowed the dialog; the second scales by what is left
    // (narrower than 585, so the scale is the client width itself).
    RECT client;
    GetClientRect(dialog, &client);
    ASSERT_LT(client.right, 585);
    Show(dialog);  // a fresh on-show pass and a fresh follow-up
    ASSERT_TRUE(UnfoldCopyOptions(dialog));  // no message pumped: the follow-up has not looked yet
    HWND checkBox = NthDescendant(CopyMoveOptionGroup(dialog), L"TCheckBox", 1);
    RECT wanted = Offset(RectInParent(checkBox), 0, 0, Scaled(client.right, -114), 0);
    ASSERT_TRUE(PumpUntil([&] {
        RECT now = RectInParent(checkBox);
        return EqualRect(&now, &wanted) != FALSE;
    })) << Describe(RectInParent(checkBox)) << " wanted " << Describe(wanted);
    UnloadNow();
}

TEST_F(FormfitLifetime, UnloadBeforeModifyDialogs) {
    std::wstring error;
    ASSERT_TRUE(host.Load(library, &error)) << Narrow(error);
    ASSERT_TRUE(host.Call(L"AddDialog", L"QvNever Never /X:40"));
    UnloadNow();
    HWND dialog = Custom(L"QvNever", 532, 200, L"Own");
    ExpectLeftAlone(dialog, L"Own");
}

// The host frees the library on a thread of its own while the user-interface
// thread shows and hides dialogs as fast as it can: the detach must wait for
// a hook call in progress, and the flood must neither crash nor hang.
TEST_F(FormfitLifetime, UnloadOnAnotherThreadWhileTheUserInterfaceThreadIsFlooded) {
    Activate({L"AddDialog QvFlood Flooded /X:2", L"AddControl TButton 1 /X:1", L"AddDialog QvFloodLate Late /WAIT:20"},
             L"");
    HWND dialog = Custom(L"QvFlood", 532, 150, L"Own");
    AddStandInControl(dialog, L"TButton", 10, 10, 80, 24, L"B");
    HWND late = Custom(L"QvFloodLate", 532, 150, L"Own late");
    std::atomic<bool> done(false);
    std::atomic<bool> freed(false);
    std::thread unloader([&] {
        Sleep(150);
        freed = host.Unload();
        done = true;
    });
    int shows = 0;
    while (!done) {
        ShowWindow(dialog, SW_SHOWNOACTIVATE);
        ShowWindow(late, SW_SHOWNOACTIVATE);
        StandInHost::Pump(1);
        ShowWindow(dialog, SW_HIDE);
        ShowWindow(late, SW_HIDE);
        ++shows;
    }
    unloader.join();
    ASSERT_TRUE(freed);
    EXPECT_GT(shows, 0);
    ASSERT_FALSE(LibraryMapped());
    RetrieveAPostedMessage();
    StandInHost::Pump(100);
    SetWindowTextW(dialog, L"Own");
    SetWindowTextW(late, L"Own late");
    ExpectLeftAlone(dialog, L"Own");
    ExpectLeftAlone(late, L"Own late");
}

// The host frees the library on another thread while the user-interface
// thread retrieves posted messages as fast as it can: the message hook is
// entered all the time, and a call that Windows had already picked when the
// hook went must not land in the freed library.
TEST_F(FormfitLifetime, UnloadOnAnotherThreadWhileTheUserInterfaceThreadRetrievesMessages) {
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        Activate({L"AddDialog QvPosted Posted"});
        std::atomic<bool> done(false);
        std::atomic<bool> freed(false);
        std::thread unloader([&] {
            Sleep(20 + round);
            freed = host.Unload();
            done = true;
        });
        HWND main = host.MainWindow();
        while (!done) {
            for (int i = 0; i < 20; ++i) PostMessageW(main, WM_NULL, 0, 0);
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        }
        unloader.join();
        ASSERT_TRUE(freed);
        ASSERT_FALSE(LibraryMapped());
        RetrieveAPostedMessage();
    }
}

// A hook of another program's, set before ours and so called after ours,
// loads a library on its first use (as the system brings a global hook's
// library into a process): it waits for the loader lock. A second thread is
// inside FreeLibrary just then, and its detach holds that lock. The detach
// must not wait for the foreign hook in turn: were the hook's run still
// counted as ours, neither thread would move until the detach gave up, and
// the user-interface thread would return into the freed library.
namespace {

typedef LONG(NTAPI* LoaderLockProc)(ULONG flags, ULONG* state, ULONG_PTR* cookie);
typedef LONG(NTAPI* LoaderUnlockProc)(ULONG flags, ULONG_PTR cookie);

struct ForeignHook {
    HHOOK hook = nullptr;
    UINT trigger = WM_APP + 0x2F;
    std::wstring library;  // a system library that the process has not loaded
    HANDLE unloadNow = nullptr;
    HANDLE unloaded = nullptr;
    HMODULE loaded = nullptr;
    LoaderLockProc lock = nullptr;
    LoaderUnlockProc unlock = nullptr;
};
ForeignHook* g_foreign = nullptr;

// True when another thread holds the loader lock now.
bool LoaderLockHeldElsewhere(const ForeignHook& foreign) {
    const ULONG kTryOnly = 2;
    ULONG state = 0;
    ULONG_PTR cookie = 0;
    if (foreign.lock(kTryOnly, &state, &cookie) != 0) return false;
    if (state != 1) return true;
    foreign.unlock(0, cookie);
    return false;
}

LRESULT CALLBACK LoadingHook(int code, WPARAM wParam, LPARAM lParam) {
    const CWPSTRUCT* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    ForeignHook& foreign = *g_foreign;
    if (code == HC_ACTION && message && message->message == foreign.trigger && !foreign.loaded) {
        SetEvent(foreign.unloadNow);
        // Waits until the other thread's detach holds the loader lock, or
        // is over already (bounded, should it never start).
        DWORD start = GetTickCount();
        while (WaitForSingleObject(foreign.unloaded, 0) == WAIT_TIMEOUT && !LoaderLockHeldElsewhere(foreign) &&
               GetTickCount() - start < 10000) {
            Sleep(0);
        }
        foreign.loaded = LoadLibraryW(foreign.library.c_str());
        // The hook stays until FreeLibrary has returned: the freed library
        // is then certainly gone when the call chain unwinds.
        WaitForSingleObject(foreign.unloaded, 10000);
    }
    return CallNextHookEx(foreign.hook, code, wParam, lParam);
}

std::wstring SystemLibraryNotLoaded() {
    wchar_t system[MAX_PATH];
    UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return L"";
    for (const wchar_t* name : {L"msimg32.dll", L"dciman32.dll", L"sfc_os.dll", L"avifil32.dll"}) {
        if (!GetModuleHandleW(name)) return std::wstring(system) + L"\\" + name;
    }
    return L"";
}

// The loader lock's functions, a library to load, and the two events.
testing::AssertionResult Prepare(ForeignHook& foreign) {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    foreign.lock = reinterpret_cast<LoaderLockProc>(reinterpret_cast<void*>(GetProcAddress(ntdll, "LdrLockLoaderLock")));
    foreign.unlock =
        reinterpret_cast<LoaderUnlockProc>(reinterpret_cast<void*>(GetProcAddress(ntdll, "LdrUnlockLoaderLock")));
    if (!foreign.lock || !foreign.unlock) return testing::AssertionFailure() << "ntdll has no loader lock functions";
    foreign.library = SystemLibraryNotLoaded();
    if (foreign.library.empty()) return testing::AssertionFailure() << "every candidate library is loaded already";
    foreign.unloadNow = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    foreign.unloaded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return testing::AssertionSuccess();
}

}  // namespace

TEST_F(FormfitLifetime, AnUnloadDoesNotWaitForAForeignHookThatWaitsForTheLoaderLock) {
    ForeignHook foreign;
    ASSERT_TRUE(Prepare(foreign));
    g_foreign = &foreign;
    foreign.hook = SetWindowsHookExW(WH_CALLWNDPROC, LoadingHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(foreign.hook, nullptr);

    Activate({L"AddDialog QvForeign Foreign"});
    std::atomic<bool> freed(false);
    std::thread unloader([&] {
        WaitForSingleObject(foreign.unloadNow, 10000);
        freed = host.Unload();
        SetEvent(foreign.unloaded);
    });
    SendMessageW(host.MainWindow(), foreign.trigger, 0, 0);
    unloader.join();
    UnhookWindowsHookEx(foreign.hook);
    g_foreign = nullptr;
    EXPECT_TRUE(freed);
    EXPECT_NE(foreign.loaded, nullptr) << "the foreign hook could not load " << Narrow(foreign.library);
    EXPECT_FALSE(LibraryMapped());
    RetrieveAPostedMessage();
    if (foreign.loaded) FreeLibrary(foreign.loaded);
    CloseHandle(foreign.unloadNow);
    CloseHandle(foreign.unloaded);
}

// The window procedures that formfit's own calls reach run other code, and
// nothing of formfit may be on the stack while they do: the gate makes the
// moves and new texts after formfit's work has returned. A dialog's procedure
// loads a library that the process has not loaded yet (as a delay-loaded
// import does at its first use) on formfit's new title, or on the WM_SIZE of
// its move, while a second thread is inside FreeLibrary: its detach holds the
// loader lock, and must not wait for that procedure, whose call is no longer
// formfit's. Were it still formfit's, neither thread would move until the
// detach gave up after its bound, and the procedure would then return into
// the freed library.
namespace {

WNDPROC g_dialogProcedure;

LRESULT CALLBACK LoadingDialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ForeignHook* foreign = g_foreign;
    if (foreign && message == foreign->trigger && !foreign->loaded) {
        SetEvent(foreign->unloadNow);
        DWORD start = GetTickCount();
        while (WaitForSingleObject(foreign->unloaded, 0) == WAIT_TIMEOUT && !LoaderLockHeldElsewhere(*foreign) &&
               GetTickCount() - start < 10000) {
            Sleep(0);
        }
        foreign->loaded = LoadLibraryW(foreign->library.c_str());
        // The library is certainly gone when this call returns into the gate.
        WaitForSingleObject(foreign->unloaded, 10000);
    }
    return CallWindowProcW(g_dialogProcedure, window, message, wParam, lParam);
}

}  // namespace

TEST_F(FormfitLifetime, AProcedureThatFormfitsCallReachesLoadsALibraryWhileAnotherThreadFreesFormfit) {
    struct Case {
        const char* name;
        UINT trigger;
        const wchar_t* definition;
    };
    const Case cases[] = {{"new title", WM_SETTEXT, L"AddDialog QvLoading Renamed"},
                          {"move", WM_SIZE, L"AddDialog QvLoading /W:+10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForeignHook foreign;
        foreign.trigger = c.trigger;
        ASSERT_TRUE(Prepare(foreign));

        Activate({c.definition});
        HWND dialog = Custom(L"QvLoading", 532, 200, L"Own");
        g_dialogProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LoadingDialogProcedure)));
        g_foreign = &foreign;
        std::atomic<bool> freed(false);
        std::atomic<DWORD> unloadMs(0);
        std::thread unloader([&] {
            WaitForSingleObject(foreign.unloadNow, 10000);
            DWORD start = GetTickCount();
            freed = host.Unload();
            unloadMs = GetTickCount() - start;
            SetEvent(foreign.unloaded);
        });
        ShowWindow(dialog, SW_SHOWNOACTIVATE);
        SetEvent(foreign.unloadNow);  // should the message never have come
        unloader.join();
        g_foreign = nullptr;
        EXPECT_TRUE(freed);
        EXPECT_NE(foreign.loaded, nullptr) << "the procedure could not load " << Narrow(foreign.library);
        EXPECT_FALSE(LibraryMapped());
        // The detach gives up waiting for a counted call after 2 s; had it
        // waited for the procedure, it would have taken all of that. Half of
        // it is a limit that no unload which did not wait comes near.
        EXPECT_LT(unloadMs.load(), 1000u) << "the detach waited for a window procedure that formfit's call reached";
        RetrieveAPostedMessage();
        if (foreign.loaded) FreeLibrary(foreign.loaded);
        CloseHandle(foreign.unloadNow);
        CloseHandle(foreign.unloaded);
        DestroyWindow(dialog);
    }
}

// The dialog's procedure has the host free formfit on the user-interface
// thread itself, inside the processing of formfit's new title (a script run
// from the file manager's own handling of a message can do that). The call
// that reached it came from the gate, not from formfit: nothing returns into
// the freed library, and no further call of the show is made.
namespace {

struct FreeingDialog {
    StandInHost* host = nullptr;
    bool freed = false;
    WNDPROC original = nullptr;
};
FreeingDialog* g_freeing = nullptr;

LRESULT CALLBACK FreeingDialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    FreeingDialog* freeing = g_freeing;
    if (freeing && message == WM_SETTEXT && !freeing->freed) {
        freeing->freed = true;
        freeing->host->Unload();
    }
    return CallWindowProcW(freeing ? freeing->original : DefWindowProcW, window, message, wParam, lParam);
}

}  // namespace

TEST_F(FormfitLifetime, AProcedureThatFormfitsCallReachesFreesFormfitOnTheUserInterfaceThread) {
    // The centring would come in a round after the title: it must not.
    Activate({L"AddDialog QvFreeing Renamed /CENTER:1"});
    HWND dialog = Custom(L"QvFreeing", 532, 200, L"Own");
    RECT before = WindowRect(dialog);
    FreeingDialog freeing;
    freeing.host = &host;
    freeing.original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FreeingDialogProcedure)));
    g_freeing = &freeing;
    Show(dialog);
    g_freeing = nullptr;
    SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(freeing.original));
    EXPECT_TRUE(freeing.freed) << "formfit gave the dialog no new title";
    EXPECT_FALSE(LibraryMapped());
    EXPECT_EQ(TextOf(dialog), L"Renamed") << "the call in progress when formfit went was not completed";
    EXPECT_EQ(WindowRect(dialog).left, before.left) << "a call of the show was made after formfit was gone";
    RetrieveAPostedMessage();
}

// A pass timer that was set when the library was freed on another thread
// (its user-interface thread alone could stop it) keeps no ticking: the
// dialog's window procedure never receives it, and it stops at its first
// tick after the unload.
TEST_F(FormfitLifetime, NoPassTimerOutlivesAnUnloadOnAnotherThread) {
    Activate({L"AddDialog QvTicking Late /WAIT:40 /X:20"});
    HWND dialog = Custom(L"QvTicking", 532, 200, L"Early");
    ShowWindow(dialog, SW_SHOWNOACTIVATE);  // the pass timer is set; nothing is pumped, so it waits
    std::thread([&] { EXPECT_TRUE(host.Unload()); }).join();
    ASSERT_FALSE(LibraryMapped());
    RecordedMessages().clear();
    int retrieved = 0;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 500) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_TIMER && message.hwnd == dialog) ++retrieved;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    }
    for (const RecordedMessage& m : RecordedMessages())
        EXPECT_FALSE(m.window == dialog && m.message == WM_TIMER) << "the dialog received timer " << m.wParam;
    EXPECT_LE(retrieved, 1) << "a 40 ms timer of the freed library kept posting";
    EXPECT_EQ(TextOf(dialog), L"Early");
    ExpectLeftAlone(dialog, L"Early");
}

// A script writer edits the script and reloads it: the new definitions apply
// from the next show on, even to a dialog the old library had already laid
// out and that the file manager only hid.
TEST_F(FormfitLifetime, AReloadAppliesTheNewDefinitionsAtOnce) {
    Activate({L"AddDialog QvReload Old /X:10"});
    HWND dialog = Custom(L"QvReload", 532, 200, L"Own");
    RECT first = WindowRect(dialog);
    Show(dialog);
    EXPECT_EQ(TextOf(dialog), L"Old");
    EXPECT_RECT(WindowRect(dialog), Offset(first, 10, 0, 0, 0));
    Hide(dialog);
    UnloadNow();

    Activate({L"AddDialog QvReload New /Y:7"});
    RECT second = WindowRect(dialog);
    Show(dialog);
    EXPECT_EQ(TextOf(dialog), L"New");
    EXPECT_RECT(WindowRect(dialog), Offset(second, 0, 7, 0, 0));
    Hide(dialog);
    UnloadNow();
}

// The file manager is closed with the library loaded, its hooks set and a
// follow-up polling: at the process's end the library touches nothing (the
// other threads are gone, maybe in the middle of a hook call) and the
// process ends with its own exit code.
TEST(FormfitProcessEnd, AClosedFileManagerEndsWithItsOwnExitCode) {
    std::wstring dir = MakeTempDir(L"process_end");
    ASSERT_FALSE(CopyFileTo(BinFile(L"quorvel_formfit.dll"), dir).empty());
    std::wstring script = dir + L"\\end.qvs";
    ASSERT_TRUE(WriteFileBytes(script,
                               "load quorvel_formfit.dll\n"
                               "ModifyDialogs /NARROW\n"
                               "pump 300\n"
                               "copymove 532 folded\n"
                               "show\n"
                               "echo shown\n"
                               "exit 7\n"
                               "echo not reached\n"));
    ProcessResult run = RunProcess(L"\"" + BinFile(L"host.exe") + L"\" \"" + script + L"\"");
    EXPECT_EQ(7u, run.exitCode) << run.output;
    EXPECT_NE(run.output.find("shown\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("not reached"), std::string::npos) << run.output;
}

}  // namespace
