// Show plan cost: the library's own work at a show of the copy/move dialog,
// without the toll that any hook pays under Wine, set against the bare moves
// it makes.
//
// The program links formfit's rules and does on its own thread, with no hook
// anywhere, what the library's show handling does with the built-in layout:
// the show plan (one walk of the dialog's descendants for the condition, the
// discovery and the option group; the read of ShowCopyOptions; the layout
// plan) and its application. A fresh hidden stand-in dialog takes each
// reading (created outside the timing). Set against it: the bare MoveWindow
// calls of the same layout, replayed on a fresh dialog with the rectangles
// the plan produced, and the same work with the INI file read at every show,
// as the library did before it read the file again only once it changed.
//
// Both with a small INI file and with one of about 100 KB whose key stands
// near its end.
//
// Usage: bench_show_plan_cost [shows per variant and round] [rounds]
#include <windows.h>

#include <string>
#include <vector>

#include "../formfit/copy_options.h"
#include "../formfit/definition_phase.h"
#include "../formfit/definitions.h"
#include "../formfit/host_link.h"
#include "../formfit/layout.h"
#include "../formfit/show_plan.h"
#include "bench_support.h"
#include "filemanager.h"
#include "main_window.h"
#include "standin_host.h"

namespace {

ShowPlan g_plan;  // large: kept out of the stack

struct Move {
    size_t child;  // position among the dialog's descendants
    RECT rect;     // in the parent's client coordinates
};

struct Bench {
    HWND mainWindow;
    CopyMoveDialogOptions options;
    ShowContext context;
    std::vector<Move> moves;

    HWND FreshDialog() const {
        HWND dialog = CreateCopyMoveDialog(mainWindow, options);
        StandInHost::Pump(0);
        return dialog;
    }
    static void Dispose(HWND dialog) {
        DestroyWindow(dialog);
        StandInHost::Pump(0);
    }

    // The library's work on a fresh dialog; -1 when it did not lay out.
    double Work(bool forgetIni) const {
        HWND dialog = FreshDialog();
        if (forgetIni) ForgetCopyOptionsAnswer();
        LONGLONG start = bench::Ticks();
        PlanShow(dialog, "TInpComboDlg", context, &g_plan);
        ApplyLayoutPlan(g_plan.layout);
        double ns = bench::ElapsedNs(start);
        bool laidOut = g_plan.outcome == SHOW_LAYOUT;
        Dispose(dialog);
        return laidOut ? ns : -1;
    }

    // The parts of the plan, each on a fresh dialog: one walk of the
    // descendants, the check of the INI file (its answer known), and the
    // layout plan of the bound controls.
    double Part(int part) const {
        static DescendantWalk walk;
        HWND dialog = FreshDialog();
        PlanShow(dialog, "TInpComboDlg", context, &g_plan);  // binds the controls; not timed
        LayoutPlan& layout = g_plan.layout;
        LONGLONG start = bench::Ticks();
        if (part == 0) WalkDescendants(dialog, &walk);
        if (part == 1) CopyOptionsPinned(context.fileManagerIni);
        if (part == 2) PlanLayout(dialog, DefinitionAt(g_plan.applied), g_plan.bound, g_plan.scale, false, &layout);
        double ns = bench::ElapsedNs(start);
        Dispose(dialog);
        return ns;
    }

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

    // The controls the layout moves and where to.
    bool Record() {
        HWND dialog = FreshDialog();
        std::vector<HWND> children = Descendants(dialog);
        PlanShow(dialog, "TInpComboDlg", context, &g_plan);
        ApplyLayoutPlan(g_plan.layout);
        for (size_t i = 0; i < children.size(); ++i)
            for (LONG s = 0; s < g_plan.layout.stepCount; ++s)
                if (g_plan.layout.steps[s].window == children[i] && g_plan.layout.steps[s].moves)
                    moves.push_back({i, RectInParent(children[i])});
        Dispose(dialog);
        return !moves.empty();
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int shows = bench::ArgCount(argc, argv, 1, 16);
    const int rounds = bench::ArgCount(argc, argv, 2, 11);

    std::wstring folder = bench::ScratchDir(L"showplan");
    std::wstring ini = folder + L"\\filemanager.ini";
    Bench b;
    b.mainWindow = CreateStandInMainWindow();
    b.options.unfolded = 0;
    b.options.unfoldDelayMs = 0;
    b.context = {b.mainWindow, ini.c_str(), nullptr};
    SetHostLink(nullptr, b.mainWindow);
    EndDefinitionPhase(false);  // the built-in standard layout
    if (!bench::WriteFileManagerSettings(ini, 0) || !b.Record()) {
        bench::Line("the built-in layout moved nothing: no figure");
        return 1;
    }

    enum { WORK, WORK_READING_INI, BARE, WALK, INI_CHECK, LAYOUT_PLAN, READINGS };
    const char* names[READINGS] = {"library's work (plan and moves)", "the same, INI read at every show",
                                   "bare MoveWindow calls", "of the work: one walk of the descendants",
                                   "of the work: the INI file's check", "of the work: the layout plan"};
    const struct {
        const char* name;
        size_t padding;
    } files[] = {{"small INI file", 0}, {"INI file of about 100 KB, the key near its end", 100 * 1024}};
    bench::Line("show plan cost, no hook anywhere: stand-in copy/move dialog (client width 532, options folded), built-in "
                "layout moving %d controls; %d shows per variant and round, %d rounds, medians",
                (int)b.moves.size(), shows, rounds);
    for (const auto& file : files) {
        if (!bench::WriteFileManagerSettings(ini, file.padding)) return 1;
        WIN32_FILE_ATTRIBUTE_DATA attributes;
        DWORD bytes = GetFileAttributesExW(ini.c_str(), GetFileExInfoStandard, &attributes) ? attributes.nFileSizeLow : 0;
        for (int i = 0; i < 3; ++i) b.Work(false);  // warm up; the changed file is read once
        std::vector<double> us[READINGS], ratios, oldRatios;
        for (int round = 0; round < rounds; ++round) {
            double sum[READINGS] = {};
            for (int i = 0; i < shows; ++i) {
                for (int k = 0; k < READINGS; ++k) {
                    int reading = (k + i + round) % READINGS;
                    double ns = reading == BARE      ? b.BareMoves()
                                : reading >= WALK    ? b.Part(reading - WALK)
                                                     : b.Work(reading == WORK_READING_INI);
                    if (ns < 0) {
                        bench::Line("a reading failed: the plan did not lay out");
                        return 1;
                    }
                    sum[reading] += ns;
                }
            }
            for (int r = 0; r < READINGS; ++r) us[r].push_back(sum[r] / shows / 1000.0);
            ratios.push_back(us[WORK].back() / us[BARE].back());
            oldRatios.push_back(us[WORK_READING_INI].back() / us[BARE].back());
        }
        bench::Line("");
        bench::Line(" %s (%lu bytes)", file.name, (unsigned long)bytes);
        for (int r = 0; r < READINGS; ++r)
            bench::Line("  %-36s %9.1f us (rounds %.1f .. %.1f)", names[r], bench::Median(us[r]), bench::Min(us[r]),
                        bench::Max(us[r]));
        bench::Line("  library's work / bare moves: %.2f (median of the per-round ratios; rounds %.2f .. %.2f; goal <= 1.5)",
                    bench::Median(ratios), bench::Min(ratios), bench::Max(ratios));
        bench::Line("  with the INI read at every show: %.2f (rounds %.2f .. %.2f)", bench::Median(oldRatios),
                    bench::Min(oldRatios), bench::Max(oldRatios));
    }
    DeleteFileW(ini.c_str());
    RemoveDirectoryW(folder.c_str());
    DestroyWindow(b.mainWindow);
    return 0;
}
