// The long fault run (make soak): the dialog modifier loaded, defined,
// activated, exercised and unloaded hundreds of times with seeded random
// timing on the user-interface thread and on a second thread; then every
// routine of both libraries fed generated argument texts of every hostile
// shape, each call with a guard after its result buffer. It counts what must
// never happen (a crash, a hang, a library still mapped after FreeLibrary, a
// reload that kept the old definitions, a guard overwritten) and prints one
// line per figure. Usage: bench_soak.exe [SEED=n] [CYCLES=n] [TEXTS=n] (texts
// per routine), the names make soak takes; one left out keeps its default.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../tests/hostile_probe/hostile_text.h"
#include "bench_support.h"
#include "exception_watch.h"
#include "filemanager.h"
#include "standin_host.h"

namespace {

std::atomic<long> g_progress(0);   // bumped by every step; the watchdog looks at it
std::atomic<int> g_phase(0);       // 1: cycles, 2: texts
std::atomic<long> g_where(0);      // the cycle or text being worked on

struct Figures {
    long cycles = 0;
    long secondThreadUnloads = 0;
    long retrievingUnloads = 0;  // of those, with the user-interface thread retrieving posted messages
    long stillMapped = 0;
    long staleReloads = 0;
    long texts = 0;
    long guardsOverwritten = 0;
    long nonZeroReturns = 0;
};

LONG WINAPI OnCrash(EXCEPTION_POINTERS* info) {
    std::printf("CRASH: exception %08lX at 0x%08lX in phase %d at %ld\n", info->ExceptionRecord->ExceptionCode,
                (unsigned long)(ULONG_PTR)info->ExceptionRecord->ExceptionAddress, g_phase.load(), g_where.load());
    std::printf("%s", DescribeExceptionsInWatchedImages(0).c_str());
    std::fflush(stdout);
    ExitProcess(2);
}

// Ends the run when nothing has moved for 30 seconds.
void Watchdog() {
    long last = -1;
    for (int quiet = 0;; Sleep(1000)) {
        long now = g_progress.load();
        quiet = now == last ? quiet + 1 : 0;
        last = now;
        if (quiet >= 30) {
            std::printf("HANG: no progress for 30 s in phase %d at %ld\n", g_phase.load(), g_where.load());
            std::fflush(stdout);
            ExitProcess(3);
        }
    }
}

// Pumps for `ms` milliseconds, counting progress.
void Pump(DWORD ms) {
    StandInHost::Pump(ms);
    ++g_progress;
}

bool Mapped(const std::wstring& library) { return GetModuleHandleW(library.c_str()) != nullptr; }

// One cycle: load, define, activate, check that this cycle's definitions
// apply, show and hide dialogs at random, unload at a random moment on the
// user-interface thread or on a second thread.
void Cycle(StandInHost& host, const std::wstring& library, long n, HostileText& random, Figures& figures) {
    std::wstring error;
    if (!host.Load(library, &error)) {
        std::printf("load failed at cycle %ld: %s\n", n, bench::Narrow(error).c_str());
        ExitProcess(4);
    }
    std::wstring mark = L"Cycle " + std::to_wstring(n);
    host.Call(L"AddDialog", L"QvSoakProbe \"" + mark + L"\"");
    host.Call(L"AddDialog", L"QvSoak \"" + mark + L"\" /WAIT:" + std::to_wstring(random.Below(60)) + L" /X:" +
                                std::to_wstring((int)random.Below(9) - 4));
    host.Call(L"AddControl", L"TButton 1 /W:" + std::to_wstring((int)random.Below(9) - 4));
    host.Call(L"AddDialog", L"DIALOG_COPYMOVE /SAVE:" + std::to_wstring(random.Below(16)));
    host.Call(L"AddControl", L"TButton 3 /X:" + std::to_wstring((int)random.Below(9) - 4));
    host.Call(L"AddDialog", L"DIALOG_COPYMOVE_POST");
    host.Call(L"AddControl", L"TCheckBox 1 /W:-" + std::to_wstring(random.Below(30)));
    host.Call(L"ModifyDialogs", L"");
    Pump(30);  // the hooks come into effect at the next message

    // A reload must apply this cycle's definitions, never an earlier one's.
    HWND probe = CreateCustomDialog(L"QvSoakProbe", host.MainWindow(), 300, 100, L"Own");
    ShowWindow(probe, SW_SHOWNOACTIVATE);
    Pump(1);
    if (TextOf(probe) != mark) ++figures.staleReloads;
    DestroyWindow(probe);

    HWND custom = CreateCustomDialog(L"QvSoak", host.MainWindow(), 400 + (int)random.Below(300), 150, L"Own");
    AddStandInControl(custom, L"TButton", 10, 10, 80, 24, L"B");
    CopyMoveDialogOptions options;
    options.unfolded = 0;
    options.unfoldDelayMs = random.Below(40);
    options.clientWidth = 450 + (int)random.Below(300);
    HWND copyMove = CreateCopyMoveDialog(host.MainWindow(), options);

    bool onSecondThread = random.OneIn(2);
    DWORD unloadAfter = random.Below(120);
    std::atomic<bool> unloaded(false);
    std::thread unloader;
    if (onSecondThread) {
        unloader = std::thread([&] {
            Sleep(unloadAfter);
            host.Unload();
            unloaded = true;
        });
        ++figures.secondThreadUnloads;
    }
    DWORD start = GetTickCount();
    for (int step = 0; step < 400; ++step) {
        if (onSecondThread ? unloaded.load() : GetTickCount() - start >= unloadAfter) break;
        HWND window = random.OneIn(2) ? custom : copyMove;
        switch (random.Below(6)) {
            case 0: ShowWindow(window, SW_SHOWNOACTIVATE); break;
            case 1: ShowWindow(window, SW_HIDE); break;
            case 2: UnfoldCopyOptions(copyMove); break;
            case 3:
                // The owner minimised or restored, told as Windows tells it.
                SendMessageW(window, WM_SHOWWINDOW, random.OneIn(2), random.OneIn(2) ? SW_PARENTCLOSING : SW_PARENTOPENING);
                break;
            default: break;
        }
        Pump(random.Below(6));
    }
    if (onSecondThread) {
        // The user-interface thread keeps working while the other thread
        // unloads, as a file manager would.
        // Either it shows and hides a dialog, or it retrieves posted
        // messages as fast as it can, so that the message hook is being
        // entered at the moment the hooks go.
        bool retrieving = random.OneIn(2);
        HWND main = host.MainWindow();
        while (!unloaded.load()) {
            if (retrieving) {
                for (int i = 0; i < 20; ++i) PostMessageW(main, WM_NULL, 0, 0);
                MSG message;
                while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
                ++g_progress;
            } else {
                ShowWindow(custom, SW_SHOWNOACTIVATE);
                Pump(1);
                ShowWindow(custom, SW_HIDE);
            }
        }
        unloader.join();
        if (retrieving) ++figures.retrievingUnloads;
    } else {
        host.Unload();
    }
    if (Mapped(library)) ++figures.stillMapped;
    // A hook left behind runs when a posted message is retrieved; a timer
    // left behind ticks.
    PostMessageW(host.MainWindow(), WM_NULL, 0, 0);
    Pump(random.Below(20) + 1);
    DestroyWindow(custom);
    DestroyWindow(copyMove);
    ++figures.cycles;
}

// Calls `routine` with a generated text and a guarded result buffer of a
// generated capacity.
void Feed(StandInHost& host, const wchar_t* routine, const std::wstring& args, int capacity, Figures& figures) {
    GuardedBuffer buffer(capacity);
    host.Clear();
    if (host.CallRaw(routine, args.c_str(), buffer.Data(), capacity) != 0) ++figures.nonZeroReturns;
    if (!buffer.GuardIntact()) ++figures.guardsOverwritten;
    ++figures.texts;
    ++g_progress;
}

int Capacity(HostileText& gen) {
    switch (gen.Below(8)) {
        case 0: return 0;
        case 1: return 1;
        case 2: return 2 + (int)gen.Below(14);
        case 3: return 260;
        default: return 1 + (int)gen.Below(1024);
    }
}

struct Settings {
    unsigned long seed = 20261212;
    unsigned long cycles = 500;
    unsigned long texts = 100000;
};

// Reads NAME=value arguments. A name the soak does not take, or a value that
// is not a whole number of at most nine digits, ends the run before it starts
// with a message that names it: a run must never go ahead on figures other
// than those asked for.
bool ReadSettings(int argc, char** argv, Settings& settings) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const char* equals = std::strchr(argument, '=');
        std::string name = equals ? std::string(argument, equals) : std::string(argument);
        unsigned long* target = name == "SEED" ? &settings.seed
                                : name == "CYCLES" ? &settings.cycles
                                : name == "TEXTS"  ? &settings.texts
                                                   : nullptr;
        if (!equals || !target) {
            std::printf("unknown argument \"%s\": the soak takes SEED=, CYCLES= and TEXTS=\n", argument);
            return false;
        }
        const char* value = equals + 1;
        size_t digits = std::strspn(value, "0123456789");
        if (digits == 0 || value[digits] != 0 || digits > 9) {
            std::printf("%s=\"%s\" is not a whole number (at most nine digits)\n", name.c_str(), value);
            return false;
        }
        *target = std::strtoul(value, nullptr, 10);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!ReadSettings(argc, argv, settings)) {
        std::fflush(stdout);
        return 5;
    }
    unsigned seed = (unsigned)settings.seed;
    long cycles = (long)settings.cycles;
    long texts = (long)settings.texts;
    SetUnhandledExceptionFilter(OnCrash);
    std::thread(Watchdog).detach();
    bench::Line("seed %u, %ld cycles, %ld texts per routine", seed, cycles, texts);

    Figures figures;
    LONGLONG started = bench::Ticks();
    {
        // The library is copied into a folder of its own, so that its
        // position file lands there.
        std::wstring library = bench::ScratchDir(L"soak-cycles") + L"\\quorvel_formfit.dll";
        CopyFileW(bench::LibraryPath(L"quorvel_formfit.dll").c_str(), library.c_str(), FALSE);
        StandInHost host;
        host.MainWindow();
        HostileText random(seed);
        g_phase = 1;
        for (long n = 1; n <= cycles; ++n) {
            g_where = n;
            Cycle(host, library, n, random, figures);
        }
    }
    double cycleSeconds = bench::ElapsedNs(started) / 1e9;
    bench::Line("cycles: %ld (unloaded on a second thread: %ld, %ld of them while retrieving posted messages) in %.1f s",
                figures.cycles, figures.secondThreadUnloads, figures.retrievingUnloads, cycleSeconds);

    LONGLONG textsStarted = bench::Ticks();
    g_phase = 2;
    {
        std::wstring formfit = bench::ScratchDir(L"soak-texts") + L"\\quorvel_formfit.dll";
        CopyFileW(bench::LibraryPath(L"quorvel_formfit.dll").c_str(), formfit.c_str(), FALSE);
        HostileText gen(seed + 1, {L"/X", L"/Y", L"/W", L"/H", L"/SAVE", L"/CENTER", L"/WAIT", L"/NOSCALE",
                                   L"/QUEUEBTN", L"/VISIBLE", L"/EXISTS", L"/TEXT", L"/PARENT", L"/NARROW"},
                       {L"DIALOG_COPYMOVE", L"DIALOG_COPYMOVE_POST", L"DIALOG_COPYMOVE_PINNED", L"TButton",
                        L"TMyComboBox", L"Caption", L"Win32_OperatingSystem", L"SELECT * FROM Win32_OperatingSystem"});
        const wchar_t* const kFormfit[] = {L"AddDialog", L"AddControl", L"AddCondition"};
        const wchar_t* const kProbe[] = {L"GetSystemMetrics", L"SystemParametersInfo", L"GetSysColor",
                                         L"GetWMIValue"};
        // The dialog modifier: the three definition commands take turns,
        // ModifyDialogs ends each batch of 300 and the library is reloaded.
        {
            StandInHost host;
            host.MainWindow();
            long fed[4] = {0, 0, 0, 0};
            while (fed[0] < texts || fed[1] < texts || fed[2] < texts || fed[3] < texts) {
                g_where = figures.texts;
                std::wstring error;
                host.Load(formfit, &error);
                for (int i = 0; i < 300; ++i) {
                    int r = i % 3;
                    Feed(host, kFormfit[r], gen.Next(), Capacity(gen), figures);
                    ++fed[r];
                }
                // ModifyDialogs is fed many texts in one load: only the
                // first acts, the others must still be harmless.
                for (int i = 0; i < 100; ++i, ++fed[3]) Feed(host, L"ModifyDialogs", gen.Next(), Capacity(gen), figures);
                Pump(1);
                host.Unload();
                if (Mapped(formfit)) ++figures.stillMapped;
            }
        }
        // The system information library. Texts that set something are not
        // among the answered codes, so the machine's settings stay as they
        // are.
        {
            StandInHost host;
            std::wstring error;
            host.Load(bench::LibraryPath(L"quorvel_probe.dll"), &error);
            for (const wchar_t* routine : kProbe) {
                for (long i = 0; i < texts; ++i) {
                    g_where = figures.texts;
                    Feed(host, routine, gen.Next(), Capacity(gen), figures);
                }
            }
            host.Unload();
        }
    }
    double textSeconds = bench::ElapsedNs(textsStarted) / 1e9;
    bench::Line("texts: %ld (at least %ld per routine, 8 routines) in %.1f s", figures.texts, texts, textSeconds);
    bench::Line("crashes: 0");
    bench::Line("hangs: 0");
    bench::Line("library still mapped after FreeLibrary: %ld", figures.stillMapped);
    // Counted by a vectored handler over the images' ranges, loaded or freed:
    // Wine swallows a fault inside a hook procedure, Windows would crash.
    long faults = ExceptionsInWatchedImages();
    bench::Line("exceptions inside our images: %ld", faults);
    if (faults) std::printf("%s", DescribeExceptionsInWatchedImages(0).c_str());
    bench::Line("stale reloads: %ld", figures.staleReloads);
    bench::Line("guards overwritten: %ld", figures.guardsOverwritten);
    bench::Line("routines returning other than 0: %ld", figures.nonZeroReturns);
    bench::Line("time: %.1f s", cycleSeconds + textSeconds);
    bool clean = !faults && !figures.stillMapped && !figures.staleReloads && !figures.guardsOverwritten && !figures.nonZeroReturns;
    std::fflush(stdout);
    ExitProcess(clean ? 0 : 1);
}
