// Show cost: what the built-in copy/move layout adds to a show of the dialog.
//
// A fresh stand-in copy/move dialog is created hidden for every show (not
// timed) and then shown with ShowWindow (timed). The same show is timed with
// the dialog modifier active (ModifyDialogs without definitions: the built-in
// layout) and without the library; the difference is what the library adds.
// That is set against the bare MoveWindow calls the layout makes, replayed on
// a fresh hidden dialog's controls with the rectangles the layout produced.
//
// To explain the figures, three more readings are taken: the show and the
// bare calls under an empty WH_CALLWNDPROC hook (under Wine every message
// that passes a hook costs trips to the Wine server), and the two platform
// calls the library makes at every show besides the moves: the read of
// ShowCopyOptions from the file manager's INI file and a walk over the
// dialog's descendants with their class names.
//
// Usage: bench_show_cost [shows per variant and round] [rounds]
#include <windows.h>

#include "bench_support.h"
#include "filemanager.h"
#include "standin_host.h"

namespace {

HHOOK g_emptyHook = nullptr;
long g_hookedMessages = 0;

LRESULT CALLBACK EmptyHook(int code, WPARAM wParam, LPARAM lParam) {
    ++g_hookedMessages;
    return CallNextHookEx(g_emptyHook, code, wParam, lParam);
}

struct Move {
    size_t child;  // position among the dialog's descendants
    RECT rect;     // in the parent's client coordinates
};

struct Bench {
    HWND mainWindow = nullptr;
    CopyMoveDialogOptions options;
    std::vector<Move> moves;
    std::wstring ini;

    HWND FreshDialog() const {
        HWND dialog = CreateCopyMoveDialog(mainWindow, options);
        StandInHost::Pump(0);
        return dialog;
    }

    static void Dispose(HWND dialog) {
        ShowWindow(dialog, SW_HIDE);
        DestroyWindow(dialog);
        StandInHost::Pump(0);
    }

    // Nanoseconds of one ShowWindow of a fresh dialog.
    double Show() const {
        HWND dialog = FreshDialog();
        LONGLONG start = bench::Ticks();
        ShowWindow(dialog, SW_SHOW);
        double ns = bench::ElapsedNs(start);
        Dispose(dialog);
        return ns;
    }

    // Nanoseconds of the layout's MoveWindow calls on a fresh hidden dialog.
    double BareMoves() const {
        HWND dialog = FreshDialog();
        std::vector<HWND> children = Descendants(dialog);
        LONGLONG start = bench::Ticks();
        for (const Move& move : moves) {
            const RECT& r = move.rect;
            MoveWindow(children[move.child], r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        }
        double ns = bench::ElapsedNs(start);
        Dispose(dialog);
        return ns;
    }

    // A show with the library active; answers -1 when the layout did not
    // produce the recorded rectangles.
    double LaidOutShow() const {
        HWND dialog = FreshDialog();
        LONGLONG start = bench::Ticks();
        ShowWindow(dialog, SW_SHOW);
        double ns = bench::ElapsedNs(start);
        std::vector<HWND> children = Descendants(dialog);
        bool asRecorded = true;
        for (const Move& move : moves) {
            RECT now = RectInParent(children[move.child]);
            if (!EqualRect(&now, &move.rect)) asRecorded = false;
        }
        Dispose(dialog);
        return asRecorded ? ns : -1;
    }

    double ReadShowCopyOptions() const {
        LONGLONG start = bench::Ticks();
        UINT value = GetPrivateProfileIntW(L"Configuration", L"ShowCopyOptions", 0, ini.c_str());
        double ns = bench::ElapsedNs(start);
        return value == 0 ? ns : -1;
    }

    static BOOL CALLBACK VisitChild(HWND child, LPARAM parameter) {
        char className[256];
        if (GetClassNameA(child, className, sizeof className) && lstrcmpiA(className, "TButton") == 0)
            ++*reinterpret_cast<int*>(parameter);
        return TRUE;
    }

    double ChildWalk() const {
        HWND dialog = FreshDialog();
        int buttons = 0;
        LONGLONG start = bench::Ticks();
        EnumChildWindows(dialog, VisitChild, reinterpret_cast<LPARAM>(&buttons));
        double ns = bench::ElapsedNs(start);
        Dispose(dialog);
        return buttons == 6 ? ns : -1;
    }
};

// What `run` answers with an empty hook installed on this thread meanwhile;
// -1 when the hook cannot be installed.
template <typename F>
double UnderEmptyHook(F run) {
    g_emptyHook = SetWindowsHookExW(WH_CALLWNDPROC, EmptyHook, nullptr, GetCurrentThreadId());
    if (!g_emptyHook) return -1;
    double value = run();
    UnhookWindowsHookEx(g_emptyHook);
    g_emptyHook = nullptr;
    return value;
}

// Loads the library with the built-in layout active.
bool ActivateFormfit(StandInHost& host) {
    std::wstring error;
    if (!host.Load(bench::LibraryPath(L"quorvel_formfit.dll"), &error)) {
        bench::Line("cannot load the dialog modifier: %s", bench::Narrow(error).c_str());
        return false;
    }
    host.Call(L"ModifyDialogs", L"");
    StandInHost::Pump(500);  // the watcher thread installs its hook meanwhile
    return true;
}

// Shows one dialog with the library active and records which controls the
// layout moved and where to.
std::vector<Move> RecordLayout(const Bench& bench) {
    std::vector<Move> moves;
    HWND dialog = bench.FreshDialog();
    std::vector<HWND> children = Descendants(dialog);
    std::vector<RECT> before;
    for (HWND child : children) before.push_back(RectInParent(child));
    ShowWindow(dialog, SW_SHOW);
    for (size_t i = 0; i < children.size(); ++i) {
        RECT after = RectInParent(children[i]);
        if (!EqualRect(&after, &before[i])) moves.push_back({i, after});
    }
    Bench::Dispose(dialog);
    return moves;
}

// Mean of `count` runs of `run` in microseconds; -1 when any run failed.
template <typename F>
double MeanUs(int count, F run) {
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        double ns = run();
        if (ns < 0) return -1;
        sum += ns;
    }
    return sum / count / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    const int shows = bench::ArgCount(argc, argv, 1, 16);
    const int rounds = bench::ArgCount(argc, argv, 2, 11);

    // The file manager's settings: copy options folded (not pinned), so the
    // library reads the key at every show and takes the normal path.
    std::wstring folder = bench::ScratchDir(L"show");
    Bench bench;
    bench.ini = WriteFileManagerIni(folder, 0);
    SetEnvironmentVariableW(L"COMMANDER_INI", bench.ini.c_str());
    bench.options.unfolded = 0;
    bench.options.unfoldDelayMs = 0;  // no timer of the dialog's own

    StandInHost host;
    bench.mainWindow = host.MainWindow();
    if (!bench.mainWindow) {
        bench::Line("cannot create the main window");
        return 1;
    }
    StandInHost::Pump(100);

    if (!ActivateFormfit(host)) return 1;
    bench.moves = RecordLayout(bench);
    host.Unload();
    StandInHost::Pump(50);
    if (bench.moves.empty()) {
        bench::Line("the built-in layout moved nothing: no figure");
        return 1;
    }
    for (int i = 0; i < 3; ++i) bench.Show();  // warm up

    enum { PLAIN, EMPTY_HOOK, FORMFIT, BARE, BARE_EMPTY_HOOK, INI_READ, CHILD_WALK, READINGS };
    std::vector<double> us[READINGS];
    std::vector<double> added, ratios, hookedRatios;
    long showMessages = 0, moveMessages = 0;

    for (int round = 0; round < rounds; ++round) {
        double value[READINGS];
        double plainBefore = MeanUs(shows, [&] { return bench.Show(); });
        // The readings without the library, in an order that turns each round.
        for (int step = 0; step < 5; ++step) {
            switch ((step + round) % 5) {
                case 0:
                    g_hookedMessages = 0;
                    value[EMPTY_HOOK] = UnderEmptyHook([&] { return MeanUs(shows, [&] { return bench.Show(); }); });
                    showMessages = g_hookedMessages / shows;
                    break;
                case 1: value[BARE] = MeanUs(shows, [&] { return bench.BareMoves(); }); break;
                case 2:
                    g_hookedMessages = 0;
                    value[BARE_EMPTY_HOOK] = UnderEmptyHook([&] { return MeanUs(shows, [&] { return bench.BareMoves(); }); });
                    moveMessages = g_hookedMessages / shows;
                    break;
                case 3: value[INI_READ] = MeanUs(shows, [&] { return bench.ReadShowCopyOptions(); }); break;
                case 4: value[CHILD_WALK] = MeanUs(shows, [&] { return bench.ChildWalk(); }); break;
            }
        }
        if (!ActivateFormfit(host)) return 1;
        value[FORMFIT] = MeanUs(shows, [&] { return bench.LaidOutShow(); });
        host.Unload();
        StandInHost::Pump(50);
        double plainAfter = MeanUs(shows, [&] { return bench.Show(); });
        value[PLAIN] = (plainBefore + plainAfter) / 2;
        for (int r = 0; r < READINGS; ++r) {
            if (value[r] < 0) {
                bench::Line("a reading failed (hook not installed, or the layout differed from the recorded one)");
                return 1;
            }
            us[r].push_back(value[r]);
        }
        added.push_back(value[FORMFIT] - value[PLAIN]);
        ratios.push_back((value[FORMFIT] - value[PLAIN]) / value[BARE]);
        // Both sides paying the hook's toll: the layout's share of a hooked
        // show against the same moves made under a hook.
        hookedRatios.push_back((value[FORMFIT] - value[EMPTY_HOOK]) / value[BARE_EMPTY_HOOK]);
    }

    const char* names[READINGS] = {"show without the library",
                                   "show under an empty hook",
                                   "show with the built-in layout",
                                   "bare MoveWindow calls",
                                   "bare MoveWindow calls, empty hook",
                                   "ShowCopyOptions INI read",
                                   "child walk with class names"};
    bench::Line("show cost: stand-in copy/move dialog (client width 532, options folded), %d shows per variant and round, %d rounds, medians",
                shows, rounds);
    bench::Line("  the built-in layout moves %d controls; messages through a hook: %ld per show, %ld for the moves",
                static_cast<int>(bench.moves.size()), showMessages, moveMessages);
    for (int r = 0; r < READINGS; ++r) {
        bench::Line("  %-36s %9.1f us (rounds %.1f .. %.1f)", names[r], bench::Median(us[r]), bench::Min(us[r]),
                    bench::Max(us[r]));
    }
    double bare = bench::Median(us[BARE]);
    double addedUs = bench::Median(added);
    bench::Line("  added per show (with layout - without library): %.1f us (rounds %.1f .. %.1f)", addedUs,
                bench::Min(added), bench::Max(added));
    bench::Line("  hook share of the show (empty hook - without): %.1f us; hook share of the moves: %.1f us",
                bench::Median(us[EMPTY_HOOK]) - bench::Median(us[PLAIN]),
                bench::Median(us[BARE_EMPTY_HOOK]) - bare);
    bench::Line("  ratio added/bare: %.2f (median of the per-round ratios; rounds %.2f .. %.2f; ratio of the medians %.2f; goal <= 1.5)",
                bench::Median(ratios), bench::Min(ratios), bench::Max(ratios), addedUs / bare);
    bench::Line("  with the hook's toll on both sides: (with layout - show under empty hook) / (bare calls under empty hook) = %.2f (rounds %.2f .. %.2f)",
                bench::Median(hookedRatios), bench::Min(hookedRatios), bench::Max(hookedRatios));
    DeleteFileW(bench.ini.c_str());
    RemoveDirectoryW(folder.c_str());
    return 0;
}
