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
// that passes a hook costs trips to the Wine server), and two platform calls
// the library would make at every show besides the moves: a read of
// ShowCopyOptions from the file manager's INI file (the library reads it
// again only when the file changed) and a walk over the dialog's descendants
// with their class names (the library walks them once per show).
//
// Everything is measured twice: with a small INI file, and with one of about
// 100 KB whose key stands near its end, as the file manager's real settings
// file runs to many kilobytes. The library's own work without the toll of
// the hook is measured by bench_show_plan_cost.
//
// The readings run on three threads made alike, each with a stand-in main
// window of its own: the watched one (the host's main window, hooked by the
// library), one with an empty hook and one with none. The variants then take
// turns show by show while the library stays loaded, which follows the
// machine's load closely.
//
// Usage: bench_show_cost [shows per variant and round] [rounds]
#include <windows.h>

#include "bench_support.h"
#include "filemanager.h"
#include "main_window.h"
#include "standin_host.h"

namespace {

HHOOK g_emptyHook = nullptr;
volatile LONG g_hookedMessages = 0;

LRESULT CALLBACK EmptyHook(int code, WPARAM wParam, LPARAM lParam) {
    InterlockedIncrement(&g_hookedMessages);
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

// Loads the library with the built-in layout active.
bool ActivateFormfit(StandInHost& host) {
    std::wstring error;
    if (!host.Load(bench::LibraryPath(L"quorvel_formfit.dll"), &error)) {
        bench::Line("cannot load the dialog modifier: %s", bench::Narrow(error).c_str());
        return false;
    }
    host.Call(L"ModifyDialogs", L"");
    Sleep(500);  // the watcher thread installs its hook meanwhile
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

enum Task { TASK_RECORD, TASK_SHOW, TASK_LAID_OUT_SHOW, TASK_MOVES, TASK_INI, TASK_WALK, TASK_QUIT };

// One of the three alike threads. It owns a main window and the dialogs it
// shows; the main thread hands it one task at a time.
struct Worker {
    StandInHost* host = nullptr;  // set: this thread owns the host's main window
    bool emptyHook = false;
    Bench bench;
    Task task = TASK_SHOW;
    double ns = 0;
    bool ok = false;
    HANDLE start = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE thread = nullptr;
};

DWORD WINAPI WorkerThread(LPVOID parameter) {
    Worker* w = static_cast<Worker*>(parameter);
    w->bench.mainWindow = w->host ? w->host->MainWindow() : CreateStandInMainWindow();
    HHOOK hook = w->emptyHook ? SetWindowsHookExW(WH_CALLWNDPROC, EmptyHook, nullptr, GetCurrentThreadId()) : nullptr;
    if (hook) g_emptyHook = hook;
    w->ok = w->bench.mainWindow && (hook || !w->emptyHook);
    StandInHost::Pump(100);
    SetEvent(w->done);
    for (;;) {
        WaitForSingleObject(w->start, INFINITE);
        if (w->task == TASK_QUIT) break;
        switch (w->task) {
            case TASK_RECORD:
                // Wine: a thread learns that another thread hooked it only
                // when it next asks for messages.
                StandInHost::Pump(100);
                w->bench.moves = RecordLayout(w->bench);
                w->ok = !w->bench.moves.empty();
                break;
            case TASK_SHOW: w->ns = w->bench.Show(); break;
            case TASK_LAID_OUT_SHOW: w->ns = w->bench.LaidOutShow(); break;
            case TASK_MOVES: w->ns = w->bench.BareMoves(); break;
            case TASK_INI: w->ns = w->bench.ReadShowCopyOptions(); break;
            case TASK_WALK: w->ns = w->bench.ChildWalk(); break;
            default: break;
        }
        SetEvent(w->done);
    }
    if (hook) UnhookWindowsHookEx(hook);
    if (!w->host) DestroyWindow(w->bench.mainWindow);
    return 0;  // the host's main window goes with this thread
}

bool StartWorker(Worker& w, StandInHost* host, bool emptyHook, const Bench& settings) {
    w.host = host;
    w.emptyHook = emptyHook;
    w.bench.options = settings.options;
    w.bench.ini = settings.ini;
    w.thread = CreateThread(nullptr, 0, WorkerThread, &w, 0, nullptr);
    if (!w.thread) return false;
    WaitForSingleObject(w.done, INFINITE);
    return w.ok;
}

double Run(Worker& w, Task task) {
    w.task = task;
    SetEvent(w.start);
    WaitForSingleObject(w.done, INFINITE);
    return w.ns;
}

void StopWorker(Worker& w) {
    w.task = TASK_QUIT;
    SetEvent(w.start);
    WaitForSingleObject(w.thread, INFINITE);
    CloseHandle(w.thread);
}

}  // namespace

int main(int argc, char** argv) {
    const int shows = bench::ArgCount(argc, argv, 1, 16);
    const int rounds = bench::ArgCount(argc, argv, 2, 11);

    std::wstring folder = bench::ScratchDir(L"show");
    Bench settings;
    settings.ini = WriteFileManagerIni(folder, 0);
    SetEnvironmentVariableW(L"COMMANDER_INI", settings.ini.c_str());
    settings.options.unfolded = 0;
    settings.options.unfoldDelayMs = 0;  // no timer of the dialog's own

    StandInHost host;  // its main window is made on the watched worker
    Worker watched, hooked, plain;
    if (!StartWorker(watched, &host, false, settings) || !StartWorker(hooked, nullptr, true, settings) ||
        !StartWorker(plain, nullptr, false, settings)) {
        bench::Line("cannot start the worker threads");
        return 1;
    }
    if (!ActivateFormfit(host)) return 1;
    Run(watched, TASK_RECORD);
    if (!watched.ok) {
        bench::Line("the built-in layout moved nothing: no figure");
        return 1;
    }
    plain.bench.moves = hooked.bench.moves = watched.bench.moves;

    enum { PLAIN, EMPTY_HOOK, FORMFIT, BARE, BARE_EMPTY_HOOK, INI_READ, CHILD_WALK, READINGS };
    struct Step {
        Worker* worker;
        Task task;
        int reading;
    };
    const Step steps[READINGS] = {{&plain, TASK_SHOW, PLAIN},      {&hooked, TASK_SHOW, EMPTY_HOOK},
                                  {&watched, TASK_LAID_OUT_SHOW, FORMFIT}, {&plain, TASK_MOVES, BARE},
                                  {&hooked, TASK_MOVES, BARE_EMPTY_HOOK}, {&plain, TASK_INI, INI_READ},
                                  {&plain, TASK_WALK, CHILD_WALK}};
    const char* names[READINGS] = {"show without the library",
                                   "show under an empty hook",
                                   "show with the built-in layout",
                                   "bare MoveWindow calls",
                                   "bare MoveWindow calls, empty hook",
                                   "ShowCopyOptions INI read",
                                   "child walk with class names"};
    const struct {
        const char* name;
        size_t padding;
    } files[] = {{"small INI file", 0}, {"INI file of about 100 KB, the key near its end", 100 * 1024}};
    bench::Line("show cost: stand-in copy/move dialog (client width 532, options folded), %d shows per variant and round, %d rounds, medians",
                shows, rounds);
    bench::Line("  the built-in layout moves %d controls", static_cast<int>(watched.bench.moves.size()));

    for (const auto& file : files) {
        if (!bench::WriteFileManagerSettings(settings.ini, file.padding)) {
            bench::Line("cannot write the INI file");
            return 1;
        }
        WIN32_FILE_ATTRIBUTE_DATA attributes;
        DWORD bytes = GetFileAttributesExW(settings.ini.c_str(), GetFileExInfoStandard, &attributes) ? attributes.nFileSizeLow : 0;
        for (int i = 0; i < 3; ++i) {  // warm up; the library reads the changed file once
            Run(watched, TASK_LAID_OUT_SHOW);
            Run(hooked, TASK_SHOW);
            Run(plain, TASK_SHOW);
        }
        std::vector<double> us[READINGS];
        std::vector<double> added, ratios, hookedRatios;
        long showMessages = 0, moveMessages = 0;

        for (int round = 0; round < rounds; ++round) {
            double sum[READINGS] = {};
            for (int i = 0; i < shows; ++i) {
                for (int k = 0; k < READINGS; ++k) {
                    const Step& step = steps[(k + i + round) % READINGS];
                    LONG before = g_hookedMessages;
                    double ns = Run(*step.worker, step.task);
                    if (ns < 0) {
                        bench::Line("a reading failed (the layout differed from the recorded one, or a check failed)");
                        return 1;
                    }
                    sum[step.reading] += ns;
                    if (round == 0 && i == 0 && step.reading == EMPTY_HOOK) showMessages = g_hookedMessages - before;
                    if (round == 0 && i == 0 && step.reading == BARE_EMPTY_HOOK) moveMessages = g_hookedMessages - before;
                }
            }
            double value[READINGS];
            for (int r = 0; r < READINGS; ++r) {
                value[r] = sum[r] / shows / 1000.0;
                us[r].push_back(value[r]);
            }
            added.push_back(value[FORMFIT] - value[PLAIN]);
            ratios.push_back((value[FORMFIT] - value[PLAIN]) / value[BARE]);
            // Both sides paying the hook's toll: the layout's share of a hooked
            // show against the same moves made under a hook.
            hookedRatios.push_back((value[FORMFIT] - value[EMPTY_HOOK]) / value[BARE_EMPTY_HOOK]);
        }

        bench::Line("");
        bench::Line(" %s (%lu bytes); messages through a hook: %ld per show, %ld for the moves", file.name,
                    (unsigned long)bytes, showMessages, moveMessages);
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
        bench::Line("  ratio added/bare: %.2f (median of the per-round ratios; rounds %.2f .. %.2f; ratio of the medians %.2f)",
                    bench::Median(ratios), bench::Min(ratios), bench::Max(ratios), addedUs / bare);
        bench::Line("  with the hook's toll on both sides: (with layout - show under empty hook) / (bare calls under empty hook) = %.2f (rounds %.2f .. %.2f)",
                    bench::Median(hookedRatios), bench::Min(hookedRatios), bench::Max(hookedRatios));
    }
    host.Unload();
    StopWorker(watched);
    StopWorker(hooked);
    StopWorker(plain);
    DeleteFileW(settings.ini.c_str());
    RemoveDirectoryW(folder.c_str());
    return 0;
}
