// Posted messages: what the watcher costs a message that the file manager's
// user-interface thread retrieves with GetMessage (input, paint, timers and
// everything posted). Passes come due as window timers, which a
// WH_GETMESSAGE hook sees when the thread retrieves them. Three variants per
// round, on the watched thread (the one owning the stand-in main window),
// each posting many ordinary messages to a plain window and retrieving and
// dispatching them: no hook at all, an empty WH_GETMESSAGE hook that only
// calls CallNextHookEx, and the dialog modifier loaded and active with no
// pass pending. The library is loaded afresh for each round.
//
// Usage: bench_posted_messages [messages per variant and round] [rounds]
#include <windows.h>

#include <cstdlib>
#include <vector>

#include "bench_support.h"
#include "filemanager.h"
#include "main_window.h"
#include "standin_host.h"

namespace {

const UINT kOrdinaryMessage = WM_USER + 2;
const wchar_t kPlainClass[] = L"QuorvelBenchPosted";

HHOOK g_emptyHook = nullptr;
volatile LONG g_hookCalls = 0;

LRESULT CALLBACK EmptyHook(int code, WPARAM wParam, LPARAM lParam) {
    InterlockedIncrement(&g_hookCalls);
    return CallNextHookEx(g_emptyHook, code, wParam, lParam);
}

volatile LONG g_delivered = 0;

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kOrdinaryMessage) {
        InterlockedIncrement(&g_delivered);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreatePlainWindow() { return bench::CreatePlainWindow(kPlainClass, PlainProc); }

// Nanoseconds per message: post `count` messages one at a time and retrieve
// and dispatch each with GetMessage.
double PostAndRetrieve(HWND window, int count) {
    StandInHost::Pump(0);  // nothing else waiting
    g_delivered = 0;
    LONGLONG start = bench::Ticks();
    for (int i = 0; i < count; ++i) {
        PostMessageW(window, kOrdinaryMessage, static_cast<WPARAM>(i), 0);
        MSG message;
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) break;
        DispatchMessageW(&message);
    }
    double ns = bench::ElapsedNs(start);
    if (g_delivered < count) bench::Line("unexpected: %ld of %d messages delivered", g_delivered, count);
    return ns / count;
}

}  // namespace

int main(int argc, char** argv) {
    int count = bench::ArgCount(argc, argv, 1, 2000);
    int rounds = bench::ArgCount(argc, argv, 2, 11);
    StandInHost host;
    host.MainWindow();
    HWND plain = CreatePlainWindow();
    std::vector<double> none, empty, formfit, ratios;
    // The library stays loaded for the whole run, idle (no pass pending);
    // the variants take turns within each round, in a rotating order, so
    // that the machine's load falls on all three alike.
    std::wstring error;
    if (!host.Load(bench::LibraryPath(L"quorvel_formfit.dll"), &error)) {
        bench::Line("cannot load the dialog modifier: %s", bench::Narrow(error).c_str());
        return 1;
    }
    host.Call(L"AddDialog", L"TBenchPosted /WAIT:100 /X:10");
    host.Call(L"ModifyDialogs", L"");
    StandInHost::Pump(300);  // the hooks come into effect
    // Without the library: a second main window's thread would differ, so
    // "none" is measured on this thread with the library's hooks lifted by
    // an unload, and "formfit" with it loaded again.
    host.Unload();
    for (int round = 0; round < rounds; ++round) {
        double figures[3] = {0, 0, 0};
        for (int turn = 0; turn < 3; ++turn) {
            int variant = (turn + round) % 3;
            if (variant == 0) {
                figures[0] = PostAndRetrieve(plain, count);
            } else if (variant == 1) {
                g_emptyHook = SetWindowsHookExW(WH_GETMESSAGE, EmptyHook, nullptr, GetCurrentThreadId());
                g_hookCalls = 0;
                figures[1] = PostAndRetrieve(plain, count);
                UnhookWindowsHookEx(g_emptyHook);
                g_emptyHook = nullptr;
                if (round == 0 && g_hookCalls < count) bench::Line("  the empty hook ran only %ld times", g_hookCalls);
            } else {
                if (!host.Load(bench::LibraryPath(L"quorvel_formfit.dll"), &error)) return 1;
                host.Call(L"AddDialog", L"TBenchPosted /WAIT:100 /X:10");
                host.Call(L"ModifyDialogs", L"");
                StandInHost::Pump(300);  // the hooks come into effect
                figures[2] = PostAndRetrieve(plain, count);
                host.Unload();
            }
        }
        none.push_back(figures[0]);
        empty.push_back(figures[1]);
        formfit.push_back(figures[2]);
        ratios.push_back(figures[1] > 0 ? figures[2] / figures[1] : 0);
    }
    bench::Line("posted messages: %d x PostMessage + GetMessage + DispatchMessage on the watched thread, %d rounds, medians",
                count, rounds);
    bench::Line("  no hook               %10.1f ns per message (rounds %.1f .. %.1f)", bench::Median(none),
                bench::Min(none), bench::Max(none));
    bench::Line("  empty message hook    %10.1f ns per message (rounds %.1f .. %.1f)", bench::Median(empty),
                bench::Min(empty), bench::Max(empty));
    bench::Line("  formfit active, idle  %10.1f ns per message (rounds %.1f .. %.1f)", bench::Median(formfit),
                bench::Min(formfit), bench::Max(formfit));
    bench::Line("  ratio formfit/none: %.2f; formfit/empty hook: %.3f (median of the per-round ratios)",
                bench::Median(formfit) / bench::Median(none), bench::Median(ratios));
    return 0;
}
