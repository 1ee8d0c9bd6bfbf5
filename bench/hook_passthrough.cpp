// Hook pass-through: what the watcher's hook costs an ordinary message.
//
// The watcher's hook is entered for every message sent to every window of the
// file manager's user-interface thread. On that thread (the one owning the
// stand-in main window) this program sends many ordinary messages to a plain
// window, three ways per round: with no hook, with an empty WH_CALLWNDPROC
// hook that only calls CallNextHookEx, and with the dialog modifier's own
// hook (the library loaded, a few definitions, ModifyDialogs). The library is
// loaded afresh for each round and unloaded after it, which removes its hook.
//
// Under Wine every hooked message costs trips to the Wine server (the hook
// chain is kept there), which dwarfs the hook procedures themselves and makes
// the figures swing with the machine's load; hence the many short rounds.
//
// A second reading keeps the library loaded and alternates short chunks of
// messages among three threads made alike: the watched one (which owns the
// host's main window there), one with the empty hook and one with none. That
// follows the machine's load much more closely.
//
// Usage: bench_hook_passthrough [messages per variant and round] [rounds] [rounds of the second reading]
#include <windows.h>

#include "bench_support.h"
#include "filemanager.h"
#include "main_window.h"
#include "standin_host.h"

namespace {

const UINT kOrdinaryMessage = WM_USER + 1;
const wchar_t kPlainClass[] = L"QuorvelBenchPlain";
const wchar_t kWatchedDialogClass[] = L"TBenchDlgA";

HHOOK g_emptyHook = nullptr;
volatile LONG g_hookCalls = 0;

LRESULT CALLBACK EmptyHook(int code, WPARAM wParam, LPARAM lParam) {
    InterlockedIncrement(&g_hookCalls);
    return CallNextHookEx(g_emptyHook, code, wParam, lParam);
}

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kOrdinaryMessage) return static_cast<LRESULT>(wParam + 1);
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreatePlainWindow() { return bench::CreatePlainWindow(kPlainClass, PlainProc); }

// Nanoseconds per message for `count` messages sent to `window`.
double SendMany(HWND window, int count) {
    LRESULT sum = 0;
    LONGLONG start = bench::Ticks();
    for (int i = 0; i < count; ++i) sum += SendMessageW(window, kOrdinaryMessage, static_cast<WPARAM>(i), 0);
    double ns = bench::ElapsedNs(start);
    if (sum == 0) bench::Line("unexpected: the plain window answered nothing");
    return ns / count;
}

// The same with an empty hook installed for the time of the sends; -1 when
// the hook cannot be installed.
double SendWithEmptyHook(HWND window, int count) {
    g_emptyHook = SetWindowsHookExW(WH_CALLWNDPROC, EmptyHook, nullptr, GetCurrentThreadId());
    if (!g_emptyHook) {
        bench::Line("cannot install the empty hook");
        return -1;
    }
    double ns = SendMany(window, count);
    UnhookWindowsHookEx(g_emptyHook);
    g_emptyHook = nullptr;
    return ns;
}

// Loads the library and activates it with three definitions of its own, none
// of which the plain window matches; answers false when it cannot.
bool ActivateFormfit(StandInHost& host) {
    std::wstring error;
    if (!host.Load(bench::LibraryPath(L"quorvel_formfit.dll"), &error)) {
        bench::Line("cannot load the dialog modifier: %s", bench::Narrow(error).c_str());
        return false;
    }
    host.Call(L"AddDialog", std::wstring(kWatchedDialogClass) + L" \"Bench A\" /W:40");
    host.Call(L"AddControl", L"TButton 1 /X:20");
    host.Call(L"AddDialog", L"TBenchDlgB \"Bench B\" /X:10");
    host.Call(L"AddControl", L"TButton 2 /Y:5");
    host.Call(L"AddDialog", L"TBenchDlgC /CENTER:1");
    host.Call(L"ModifyDialogs", L"");
    StandInHost::Pump(500);  // the watcher thread installs its hook meanwhile
    return true;
}

// Shows a dialog of the first definition's class and answers whether the
// hook rearranged it: the proof that the hook measured is really installed.
bool HookIsActive(HWND mainWindow) {
    HWND dialog = CreateCustomDialog(kWatchedDialogClass, mainWindow, 300, 160, L"probe");
    HWND button = AddStandInControl(dialog, L"TButton", 10, 120, 80, 24, L"OK");
    RECT before = RectInParent(button);
    ShowWindow(dialog, SW_SHOWNOACTIVATE);
    RECT after = RectInParent(button);
    ShowWindow(dialog, SW_HIDE);
    DestroyWindow(dialog);
    StandInHost::Pump(0);
    return after.left != before.left;
}

// A thread of its own with a stand-in main window and a plain window, told
// what to do through two events. For the second reading three such threads
// are made alike: one plays the file manager's user-interface thread (the
// library hooks it), one has the empty hook, one has no hook, so that short
// chunks of messages can alternate among them while the library stays loaded.
enum TwinTask { TWIN_SEND, TWIN_CHECK_HOOK, TWIN_QUIT };

struct Twin {
    StandInHost* host = nullptr;  // set: this thread owns the host's main window
    bool emptyHook = false;
    TwinTask task = TWIN_SEND;
    int count = 0;
    double ns = 0;
    bool ok = false;
    HANDLE start = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE thread = nullptr;
};

DWORD WINAPI TwinThread(LPVOID parameter) {
    Twin* twin = static_cast<Twin*>(parameter);
    HWND mainWindow = twin->host ? twin->host->MainWindow() : CreateStandInMainWindow();
    HWND window = CreatePlainWindow();
    HHOOK hook = twin->emptyHook ? SetWindowsHookExW(WH_CALLWNDPROC, EmptyHook, nullptr, GetCurrentThreadId()) : nullptr;
    if (hook) g_emptyHook = hook;
    twin->ok = mainWindow && window && (hook || !twin->emptyHook);
    SetEvent(twin->done);
    for (;;) {
        WaitForSingleObject(twin->start, INFINITE);
        if (twin->task == TWIN_QUIT) break;
        if (twin->task == TWIN_SEND) twin->ns = SendMany(window, twin->count);
        if (twin->task == TWIN_CHECK_HOOK) {
            // Wine: a thread learns that another thread hooked it only when it
            // next asks the server for messages; until then the hook is not
            // called. A user-interface thread pumps all the time anyway.
            StandInHost::Pump(100);
            twin->ok = HookIsActive(mainWindow);
        }
        SetEvent(twin->done);
    }
    if (hook) UnhookWindowsHookEx(hook);
    if (window) DestroyWindow(window);
    if (!twin->host && mainWindow) DestroyWindow(mainWindow);
    return 0;  // the host's main window goes with this thread
}

bool StartTwin(Twin& twin, StandInHost* host, bool emptyHook) {
    twin.host = host;
    twin.emptyHook = emptyHook;
    twin.thread = CreateThread(nullptr, 0, TwinThread, &twin, 0, nullptr);
    if (!twin.thread) return false;
    WaitForSingleObject(twin.done, INFINITE);
    return twin.ok;
}

void Tell(Twin& twin, TwinTask task, int count = 0) {
    twin.task = task;
    twin.count = count;
    SetEvent(twin.start);
    if (task != TWIN_QUIT) WaitForSingleObject(twin.done, INFINITE);
}

double RunOn(Twin& twin, int count) {
    Tell(twin, TWIN_SEND, count);
    return twin.ns;
}

void StopTwin(Twin& twin) {
    Tell(twin, TWIN_QUIT);
    WaitForSingleObject(twin.thread, INFINITE);
    CloseHandle(twin.thread);
}

// Second reading: the library loaded once; each round alternates short chunks
// among the three alike threads.
void TightlyInterleaved(int chunk, int alternations, int rounds) {
    StandInHost host;  // its main window is made on the watched twin
    Twin watched, emptyTwin, bareTwin;
    if (!StartTwin(watched, &host, false) || !StartTwin(emptyTwin, nullptr, true) ||
        !StartTwin(bareTwin, nullptr, false)) {
        bench::Line("cannot start the twin threads");
        return;
    }
    bool active = ActivateFormfit(host);
    if (active) {
        Tell(watched, TWIN_CHECK_HOOK);
        active = watched.ok;
    }
    if (!active) {
        bench::Line("the dialog modifier's hook is not active after ModifyDialogs");
        return;
    }
    std::vector<double> none, empty, formfit, ratios;
    for (int round = 0; round < rounds; ++round) {
        double sum[3] = {0, 0, 0};
        for (int a = 0; a < alternations; ++a) {
            for (int step = 0; step < 3; ++step) {
                switch ((step + a + round) % 3) {
                    case 0: sum[0] += RunOn(bareTwin, chunk); break;
                    case 1: sum[1] += RunOn(emptyTwin, chunk); break;
                    case 2: sum[2] += RunOn(watched, chunk); break;
                }
            }
        }
        none.push_back(sum[0] / alternations);
        empty.push_back(sum[1] / alternations);
        formfit.push_back(sum[2] / alternations);
        ratios.push_back(sum[2] / sum[1]);
    }
    host.Unload();
    StopTwin(watched);
    StopTwin(emptyTwin);
    StopTwin(bareTwin);
    bench::Line("hook pass-through, tightly interleaved: library loaded once, %d rounds of %d alternations of %d messages,",
                rounds, alternations, chunk);
    bench::Line("  on three alike threads: the watched one (the library's hook), one with the empty hook, one with none");
    bench::Line("  no hook       %9.1f ns per message (rounds %.1f .. %.1f)", bench::Median(none), bench::Min(none),
                bench::Max(none));
    bench::Line("  empty hook    %9.1f ns per message (rounds %.1f .. %.1f)", bench::Median(empty), bench::Min(empty),
                bench::Max(empty));
    bench::Line("  formfit hook  %9.1f ns per message (rounds %.1f .. %.1f)", bench::Median(formfit),
                bench::Min(formfit), bench::Max(formfit));
    bench::Line("  ratio formfit/empty: %.3f (median of the per-round ratios; rounds %.3f .. %.3f; goal <= 1.05)",
                bench::Median(ratios), bench::Min(ratios), bench::Max(ratios));
}

}  // namespace

int main(int argc, char** argv) {
    const int messages = bench::ArgCount(argc, argv, 1, 10000);
    const int rounds = bench::ArgCount(argc, argv, 2, 11);

    StandInHost host;
    HWND mainWindow = host.MainWindow();
    HWND plain = CreatePlainWindow();
    if (!mainWindow || !plain) {
        bench::Line("cannot create the windows");
        return 1;
    }
    StandInHost::Pump(100);
    SendMany(plain, messages / 10);  // warm up

    enum { NONE, EMPTY, FORMFIT, VARIANTS };
    const char* names[VARIANTS] = {"no hook", "empty hook", "formfit hook"};
    std::vector<double> perMessage[VARIANTS];
    std::vector<double> ratios;  // formfit over the empty hook of the same round

    InterlockedExchange(&g_hookCalls, 0);
    SendWithEmptyHook(plain, 1000);
    LONG callsPerThousand = InterlockedExchange(&g_hookCalls, 0);

    // Each round: no hook, the empty hook, the library's hook, the empty hook
    // again. The library's figure is set against the mean of the two empty
    // ones around it, so a drift of the machine's load within a round cancels.
    for (int round = 0; round < rounds; ++round) {
        double none = SendMany(plain, messages);
        double emptyBefore = SendWithEmptyHook(plain, messages);
        if (!ActivateFormfit(host)) return 1;
        if (!HookIsActive(mainWindow)) {
            bench::Line("the dialog modifier's hook is not active after ModifyDialogs");
            return 1;
        }
        double formfit = SendMany(plain, messages);
        host.Unload();  // removes the hook
        StandInHost::Pump(50);
        double emptyAfter = SendWithEmptyHook(plain, messages);
        if (emptyBefore < 0 || emptyAfter < 0) return 1;
        double empty = (emptyBefore + emptyAfter) / 2;
        perMessage[NONE].push_back(none);
        perMessage[EMPTY].push_back(empty);
        perMessage[FORMFIT].push_back(formfit);
        ratios.push_back(formfit / empty);
    }

    bench::Line("hook pass-through: %d x SendMessage(WM_USER+1) to a plain window of the watched thread, %d rounds, medians",
                messages, rounds);
    for (int v = 0; v < VARIANTS; ++v) {
        bench::Line("  %-13s %9.1f ns per message (rounds %.1f .. %.1f)", names[v], bench::Median(perMessage[v]),
                    bench::Min(perMessage[v]), bench::Max(perMessage[v]));
    }
    bench::Line("  the empty hook procedure ran %ld times for 1000 messages", callsPerThousand);
    double empty = bench::Median(perMessage[EMPTY]);
    double formfit = bench::Median(perMessage[FORMFIT]);
    double none = bench::Median(perMessage[NONE]);
    bench::Line("  cost of any hook (empty - none): %.1f ns per message", empty - none);
    bench::Line("  formfit's own share (formfit - empty): %.1f ns per message", formfit - empty);
    bench::Line("  ratio formfit/empty: %.3f (median of the per-round ratios; rounds %.3f .. %.3f; ratio of the medians %.3f; goal <= 1.05)",
                bench::Median(ratios), bench::Min(ratios), bench::Max(ratios), formfit / empty);
    bench::Line("");
    DestroyWindow(plain);
    TightlyInterleaved(1000, 8, bench::ArgCount(argc, argv, 3, 31));
    return 0;
}
