#include "explain.h"

#include <vector>

#include "../formfit/command_grammar.h"
#include "../formfit/definitions.h"
#include "../formfit/dialog_classes.h"
#include "../formfit/layout.h"
#include "../formfit/matching.h"
#include "../formfit/monitor_fit.h"
#include "../formfit/position_memory.h"
#include "../formfit/show_plan.h"
#include "../formfit/show_run.h"
#include "console_text.h"
#include "file_manager_window.h"
#include "store_findings.h"
#include "windows_outside.h"

namespace {

// A switch's name as the user writes it, from formfit's grammar.
std::wstring SwitchWord(FormfitCommand command, SwitchId id) { return SwitchRuleOf(command, id)->name; }

std::wstring Wide(const char* ansi) {
    wchar_t out[CLASS_NAME_BYTES];
    out[0] = 0;
    MultiByteToWideChar(CP_ACP, 0, ansi, -1, out, CLASS_NAME_BYTES);
    out[CLASS_NAME_BYTES - 1] = 0;
    return out;
}

// "definition 2 (line 7)", "definition 1 (built-in)"
std::wstring DefinitionName(const DefinitionsFile& file, int index) {
    std::wstring name = Format(L"definition %d", index + 1);
    if (index >= 0 && index < (int)file.lines.size()) return name + Format(L" (line %d)", file.lines[index]);
    if (file.builtIn) return name + L" (built-in)";
    return name;
}

std::wstring ConditionWindowName(const DialogCondition& c) {
    std::wstring base = c.onParent ? L"the parent" : L"the dialog";
    if (c.index <= 0) return base;
    return Wide(c.className) + Format(L" %ld below ", c.index) + base;
}

std::wstring ConditionWanted(const DialogCondition& c) {
    switch (c.type) {
        case COND_VISIBLE: return SwitchWord(COMMAND_ADD_CONDITION, SWITCH_VISIBLE) + L":1";
        case COND_HIDDEN: return SwitchWord(COMMAND_ADD_CONDITION, SWITCH_VISIBLE) + L":0";
        case COND_EXISTS: return SwitchWord(COMMAND_ADD_CONDITION, SWITCH_EXISTS) + L":1";
        case COND_ABSENT: return SwitchWord(COMMAND_ADD_CONDITION, SWITCH_EXISTS) + L":0";
        case COND_TEXT: return SwitchWord(COMMAND_ADD_CONDITION, SWITCH_TEXT) + L" " + Quoted(c.text);
        default: return L"?";
    }
}

// What a condition on the dialog's own visibility reads, and why.
const wchar_t kHiddenAtShow[] =
    L" is hidden at its show (formfit looks at the dialog before the show makes it visible)";

// True when the condition reads the visibility of the dialog itself.
bool ReadsOwnVisibility(const DialogCondition& c, HWND dialog) {
    return (c.type == COND_VISIBLE || c.type == COND_HIDDEN) && ConditionTarget(c, dialog) == dialog;
}

// Why a condition that does not hold fails, from what its target shows.
std::wstring WhyFails(const DialogCondition& c, HWND dialog) {
    HWND target = ConditionTarget(c, dialog);
    std::wstring name = ConditionWindowName(c);
    if (!target) return name + L" is absent";
    switch (c.type) {
        case COND_VISIBLE: return name + (target == dialog ? kHiddenAtShow : L" is hidden");
        case COND_HIDDEN: return name + L" is visible";
        case COND_ABSENT: return name + L" exists (" + HandleText(target) + L")";
        case COND_TEXT: {
            wchar_t text[TEXT_CHARS];
            ReadTextOutside(target, text, TEXT_CHARS);
            if (!c.text[0]) return name + L" has the text " + Quoted(text) + L", not an empty one";
            return name + L" has the text " + Quoted(text) + L", which does not contain " + Quoted(c.text);
        }
        default: return name + L" does not pass";
    }
}

// What the edits of a definition are bound to, for naming the plan's windows.
struct Bound {
    const DialogDef* def;
    BoundControls controls;
};

std::wstring EditName(const ControlGroup& group, const ControlEdit& edit) {
    return Wide(group.className) + Format(L" %ld", edit.index);
}

std::wstring WindowName(HWND window, HWND container, const std::wstring& containerName, const Bound& bound) {
    if (window == container) return containerName;
    const DialogDef& def = *bound.def;
    for (LONG g = 0; g < def.groupCount && g < MAX_GROUPS; ++g)
        for (LONG e = 0; e < def.groups[g].editCount && e < MAX_EDITS; ++e)
            if (bound.controls.windows[g][e] == window) return EditName(def.groups[g], def.groups[g].edits[e]);
    return HandleText(window);
}

std::wstring Offsets(LONG x, LONG y, LONG w, LONG h) {
    std::wstring out;
    const struct {
        SwitchId id;
        LONG value;
    } offsets[] = {{SWITCH_X, x}, {SWITCH_Y, y}, {SWITCH_W, w}, {SWITCH_H, h}};
    for (const auto& offset : offsets)
        if (offset.value) out += L" " + SwitchWord(COMMAND_ADD_CONTROL, offset.id) + Format(L":%ld", offset.value);
    return out;
}

void PrintEdits(const Bound& bound) {
    const DialogDef& def = *bound.def;
    bool any = false;
    PrintOut(L"  edits");
    for (LONG g = 0; g < def.groupCount && g < MAX_GROUPS; ++g) {
        const ControlGroup& group = def.groups[g];
        for (LONG e = 0; e < group.editCount && e < MAX_EDITS; ++e) {
            const ControlEdit& edit = group.edits[e];
            HWND window = bound.controls.windows[g][e];
            std::wstring line = L"    " + EditName(group, edit) + Offsets(edit.x, edit.y, edit.width, edit.height) +
                                (edit.text[0] ? L" " + Quoted(edit.text) : L"") + L" -> ";
            if (window) line += HandleText(window) + L" " + Quoted(TextOutside(window));
            else line += Format(L"not found (the window has %ld of class ", bound.controls.foundCount[g]) +
                         Wide(group.className) + L" below it)";
            PrintOut(line);
            any = true;
        }
    }
    if (!any) PrintOut(L"    none");
}

// `earlier`: the steps of a plan carried out before this one (the follow-up
// comes after the main layout): a window it moved starts from where that
// plan left it.
void PrintPlan(const LayoutPlan& plan, const LayoutPlan* earlier, HWND container, const std::wstring& containerName,
               const Bound& bound) {
    PrintOut(L"  moves and resizes (a control in its parent's client area, the dialog on the screen)");
    bool any = false;
    for (LONG i = 0; i < plan.stepCount; ++i) {
        const LayoutStep& step = plan.steps[i];
        if (!step.moves) continue;
        RECT before = step.before, after = step.after;
        for (LONG k = 0; earlier && k < earlier->stepCount; ++k) {
            const LayoutStep& prior = earlier->steps[k];
            if (prior.window != step.window || !prior.moves) continue;
            after.left = prior.after.left + (after.left - before.left);
            after.top = prior.after.top + (after.top - before.top);
            after.right = prior.after.right + (after.right - before.right);
            after.bottom = prior.after.bottom + (after.bottom - before.bottom);
            before = prior.after;
        }
        PrintOut(L"    " + WindowName(step.window, container, containerName, bound) + L": " + DescribeRect(before) +
                 L" -> " + DescribeRect(after));
        any = true;
    }
    if (!any) PrintOut(L"    none");
    PrintOut(L"  texts");
    any = false;
    for (LONG i = 0; i < plan.stepCount; ++i) {
        const LayoutStep& step = plan.steps[i];
        if (!step.text || !step.text[0]) continue;
        std::wstring name = WindowName(step.window, container, containerName, bound);
        if (step.window == container && container && !(GetWindowLongW(container, GWL_STYLE) & WS_CHILD))
            name = L"title";
        PrintOut(L"    " + name + L": " + Quoted(TextOutside(step.window)) + L" -> " + Quoted(step.text));
        any = true;
    }
    if (!any) PrintOut(L"    none");
}

std::wstring CentringWords(DWORD flags) {
    bool h = (flags & FLAG_CENTER_H) != 0, v = (flags & FLAG_CENTER_V) != 0;
    if (h && v) return L"horizontally and vertically";
    if (h) return L"horizontally";
    if (v) return L"vertically";
    return L"on neither axis";
}

// The dialog's rectangle once the plan is carried out.
RECT RectAfter(const LayoutPlan& plan, HWND dialog) {
    RECT rect = {0, 0, 0, 0};
    GetWindowRect(dialog, &rect);
    for (LONG i = 0; i < plan.stepCount; ++i)
        if (plan.steps[i].window == dialog && plan.steps[i].moves) rect = plan.steps[i].after;
    return rect;
}

// Prints the centring and answers where the dialog goes (false: it stays).
// `main`: the main window the spy took, and how.
bool Centring(const ShowPlan& plan, const MainWindowChoice& main, const RECT& own, RECT* out) {
    if (!plan.centring) {
        PrintOut(L"  centring: none");
        return false;
    }
    bool onParent = (plan.centring & FLAG_CENTER_ON_PARENT) != 0;
    HWND reference = plan.centreOver;
    std::wstring over = onParent ? L"the parent" : L"the main window (" + MainWindowRuleWords(main) + L")";
    RECT overRect, monitor;
    if (!onParent && !main.window) {
        PrintOut(L"  centring: " + CentringWords(plan.centring) + L" over the main window, which the spy did not find (" +
                 MainWindowRuleWords(main) + L"): shown as if the dialog stayed");
        return false;
    }
    if (!CentringPlace(reference, &overRect, &monitor)) {
        PrintOut(L"  centring: " + CentringWords(plan.centring) + L" over " + over + L", which is missing: the dialog stays");
        return false;
    }
    // Centred as the library centres: kept wholly on the reference window's
    // monitor.
    if (!CentredOnMonitor(reference, own, plan.centring, out)) {
        PrintOut(L"  centring: none");
        return false;
    }
    // A minimised window is centred over where it will be restored.
    const std::wstring minimised =
        IsIconic(reference) ? L", minimised: over its restored place " + DescribeRect(overRect) : L"";
    PrintOut(L"  centring: " + CentringWords(plan.centring) + L" over " + over + L" " + HandleText(reference) + L" " +
             Quoted(TextOutside(reference)) + minimised + L": " + DescribeRect(own) + L" -> " + DescribeRect(*out));
    return true;
}

void PrintWait(const ShowPlan& plan, const DialogDef& selected) {
    if (plan.waitMs > 0)
        PrintOut(Format(L"  wait: %ld ms after the show; then the layout, the restore and the centring", plan.waitMs));
    else if (plan.copyMove && selected.waitMs > 0)
        PrintOut(L"  wait: none (" + SwitchWord(COMMAND_ADD_DIALOG, SWITCH_WAIT) +
                 Format(L":%ld is not consulted for the copy/move dialog)", selected.waitMs));
    else PrintOut(L"  wait: none");
}

void PrintSection(const std::wstring& positionFile, const wchar_t* section) {
    if (positionFile.empty()) return;
    LONG left = (LONG)GetPrivateProfileIntW(section, L"Left", -1, positionFile.c_str());
    if (left == -1) {
        PrintOut(L"      in the file: missing");
        return;
    }
    PrintOut(Format(L"      in the file: Left=%ld Top=%ld Width=%ld Height=%ld", left,
                    (LONG)GetPrivateProfileIntW(section, L"Top", -1, positionFile.c_str()),
                    (LONG)GetPrivateProfileIntW(section, L"Width", -1, positionFile.c_str()),
                    (LONG)GetPrivateProfileIntW(section, L"Height", -1, positionFile.c_str())));
}

void PrintPositionMemory(const ShowPlan& plan, const ExplainOptions& options) {
    DWORD save = plan.saveBits;
    if (!save) {
        PrintOut(L"  position memory: none (no " + SwitchWord(COMMAND_ADD_DIALOG, SWITCH_SAVE) + L" bits)");
        return;
    }
    std::wstring what;
    for (DWORD bit = 1; bit & FLAG_SAVE_MASK; bit <<= 1)
        if (save & bit) what += std::wstring(L" ") + PositionBitWord(bit);
    PrintOut(L"  position memory: " + SwitchWord(COMMAND_ADD_DIALOG, SWITCH_SAVE) + Format(L" bits %lu restore", save) +
             what);
    DWORD layoutHash = plan.layoutHash;
    char resolution[16];
    ResolutionTextNow(resolution, 16);
    wchar_t layoutSection[SECTION_NAME_CHARS], resolutionSection[SECTION_NAME_CHARS];
    SectionName(layoutHash, layoutSection);
    SectionName(TextHash(resolution, layoutHash), resolutionSection);
    PrintOut(std::wstring(L"    layout section [") + layoutSection + L"]");
    PrintSection(options.positionFile, layoutSection);
    PrintOut(std::wstring(L"    resolution section [") + resolutionSection + L"] for " + Wide(resolution) +
             L" (used while ScreenResDependent is 1)");
    PrintSection(options.positionFile, resolutionSection);
    if (!options.positionFile.empty()) {
        const wchar_t* keys[] = {L"ScreenResDependent", L"RestoreFromLastRes", L"NoRestartToCreate"};
        std::wstring common = L"    [Common]";
        for (const wchar_t* key : keys) {
            LONG value = (LONG)GetPrivateProfileIntW(L"Common", key, -1, options.positionFile.c_str());
            common += std::wstring(L" ") + key + L"=" + (value == -1 ? std::wstring(L"missing (1)") : Format(L"%ld", value));
        }
        PrintOut(common);
    } else {
        PrintOut(L"    (give --pos <file> to see what the position file holds)");
    }
}

// What a preview's changes came to.
struct PreviewTally {
    int changes = 0;
    int refused = 0;
    bool accessDenied = false;
};

std::wstring ErrorWords(DWORD error) {
    switch (error) {
        case ERROR_ACCESS_DENIED: return L"access denied (error 5)";
        case ERROR_INVALID_WINDOW_HANDLE: return L"the window is gone (error 1400)";
        case ERROR_TIMEOUT: return Format(L"the window did not answer within %d seconds", SEND_TIMEOUT_MS / 1000);
        case 0: return L"no reason given";
        default: return Format(L"error %lu", error);
    }
}

void Refused(PreviewTally* tally, const std::wstring& change, const std::wstring& why, DWORD error) {
    ++tally->refused;
    if (error == ERROR_ACCESS_DENIED) tally->accessDenied = true;
    PrintErr(L"preview: not applied: " + change + L": " + why);
}

// One move, checked. Windows refuses a move, like a text, of a window of a
// process with higher rights (a file manager run as administrator) with
// ERROR_ACCESS_DENIED: its user interface privilege isolation blocks what a
// lower integrity level sends to a higher one. Wine has no integrity levels
// and blocks nothing of the kind; a window that is gone or that refuses a
// text is refused alike there.
void MoveChecked(HWND window, LONG left, LONG top, LONG width, LONG height, const std::wstring& change,
                 PreviewTally* tally) {
    ++tally->changes;
    SetLastError(0);
    if (!MoveWindow(window, left, top, width, height, TRUE)) {
        DWORD error = GetLastError();
        Refused(tally, change, ErrorWords(IsWindow(window) ? error : ERROR_INVALID_WINDOW_HANDLE), error);
    }
}

// One new text, checked: the message must arrive and the window must take
// the text (its window procedure answers TRUE).
void TextChecked(HWND window, const wchar_t* text, const std::wstring& change, PreviewTally* tally) {
    ++tally->changes;
    DWORD_PTR result = 0;
    SetLastError(0);
    if (!SendMessageTimeoutW(window, WM_SETTEXT, 0, (LPARAM)text, SMTO_ABORTIFHUNG | SMTO_BLOCK, SEND_TIMEOUT_MS,
                             &result)) {
        DWORD error = GetLastError();
        if (!IsWindow(window)) error = ERROR_INVALID_WINDOW_HANDLE;
        Refused(tally, change, ErrorWords(error ? error : ERROR_TIMEOUT), error);
    } else if (!result) {
        Refused(tally, change, L"the window refused the text (it answered FALSE to WM_SETTEXT)", 0);
    }
}

// A preview's changes: the library's own show run writes them, round by
// round, into a gate list, as at a show; the spy makes each call itself,
// checked, from outside the dialog's process.
struct CheckedApply {
    HWND container;
    std::wstring containerName;
    const Bound* bound;
    const LayoutPlan* layout;
    PreviewTally* tally;

    std::wstring NameOf(LONG tag) const {
        if (tag < 0 || tag >= layout->stepCount || tag >= MAX_LAYOUT_STEPS) return containerName;
        return WindowName(layout->steps[tag].window, container, containerName, *bound);
    }

    void Make(const GateCall& call) const {
        const DWORD* a = call.arguments;
        HWND window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(a[0]));
        if (IsMoveCall(call)) {
            LONG left = LONG(a[1]), top = LONG(a[2]), width = LONG(a[3]), height = LONG(a[4]);
            std::wstring change = call.tag == RUN_TAG_CENTRING ? L"the dialog: centring" : NameOf(call.tag) + L": move";
            if (width <= 0 || height <= 0) {
                // Windows takes such a move and leaves the window without
                // room to draw in; the preview refuses it and says so.
                ++tally->changes;
                Refused(tally, change, Format(L"it would make the window %ld wide and %ld high", width, height), 0);
                return;
            }
            MoveChecked(window, left, top, width, height, change, tally);
        } else if (IsTextCall(call)) {
            const wchar_t* text = reinterpret_cast<const wchar_t*>(static_cast<ULONG_PTR>(a[1]));
            bool title = window == container && container && !(GetWindowLongW(container, GWL_STYLE) & WS_CHILD);
            std::wstring change = (title ? std::wstring(L"title") : NameOf(call.tag) + L": text") + L" " + Quoted(text);
            TextChecked(window, text, change, tally);
        } else {
            // The library passes over a window gone before its move.
            ++tally->changes;
            Refused(tally, NameOf(call.tag) + L": move", ErrorWords(ERROR_INVALID_WINDOW_HANDLE),
                    ERROR_INVALID_WINDOW_HANDLE);
        }
    }
};

// Carries out a run to its end, each round's calls made here.
void RunChecked(ShowRun* run, const CheckedApply& apply) {
    GateList list;
    StartGateList(&list);
    for (;;) {
        ContinueShowRun(run, &list);
        for (LONG i = 0; i < list.callCount && i < MAX_GATE_CALLS; ++i) apply.Make(list.calls[i]);
        if (!list.again) break;
        NextGateRound(&list);
    }
}

}  // namespace

void PlanShowOutside(HWND dialog, const ExplainOptions& options, ShowPlan* plan) {
    char className[CLASS_NAME_BYTES];
    if (!ReadClassName(dialog, className, CLASS_NAME_BYTES)) className[0] = 0;
    // The dialog is taken as it stands at its show, the main window as
    // formfit has it.
    ShowContext context = {FindMainWindow(dialog, options.mainWindow).window, options.fileManagerIni.c_str(),
                           ReadTextOutside};
    PlanShow(dialog, className, context, plan);
}

std::wstring RejectionText(const DefinitionsFile& file, const RejectedDefinition& rejected, HWND dialog) {
    const DialogCondition& c = DefinitionAt(rejected.definition).conditions[rejected.condition];
    return DefinitionName(file, rejected.definition) + Format(L": condition %d (", rejected.condition + 1) +
           ConditionWindowName(c) + L" " + ConditionWanted(c) + L") fails: " + WhyFails(c, dialog);
}

int ExplainDialog(HWND dialog, const DefinitionsFile& file, const ExplainOptions& options) {
    // What formfit decides at a show of this dialog, as it stands now.
    static ShowPlan plan;  // large: kept out of the stack
    PlanShowOutside(dialog, options, &plan);
    return ExplainPlan(dialog, file, options, plan);
}

int ExplainPlan(HWND dialog, const DefinitionsFile& file, const ExplainOptions& options, const ShowPlan& plan) {
    char className[CLASS_NAME_BYTES];
    if (!ReadClassName(dialog, className, CLASS_NAME_BYTES)) className[0] = 0;
    // The main window the plan was made with, and by which rule.
    const MainWindowChoice main = FindMainWindow(dialog, options.mainWindow);
    int selected = plan.selected;

    PrintOut(selected >= 0 ? Format(L"definition %d applies", selected + 1) : std::wstring(L"no definition applies"));
    PrintOut(L"  dialog " + HandleText(dialog) + L" class " + Wide(className) + L" caption " +
             Quoted(TextOutside(dialog)));
    if (selected >= 0) {
        if (selected < (int)file.texts.size())
            PrintOut(Format(L"  line %d: ", file.lines[selected]) + file.texts[selected]);
        else if (file.builtIn)
            PrintOut(std::wstring(L"  the built-in copy/move layout, ") + (file.narrow ? L"narrow" : L"standard"));
        const DialogDef& chosen = DefinitionAt(selected);
        for (LONG i = 0; i < chosen.conditionCount && i < MAX_CONDITIONS; ++i) {
            const DialogCondition& c = chosen.conditions[i];
            if (ReadsOwnVisibility(c, dialog))
                PrintOut(Format(L"  condition %ld (", i + 1) + ConditionWindowName(c) + L" " + ConditionWanted(c) +
                         L") holds: " + ConditionWindowName(c) + kHiddenAtShow);
        }
    }
    for (int r = 0; r < plan.rejectedCount; ++r) {
        if (r == 0) PrintOut(selected >= 0 ? L"earlier definitions of this class" : L"definitions of this class");
        PrintOut(L"  " + RejectionText(file, plan.rejected[r], dialog));
    }
    if (selected < 0) {
        if (!plan.rejectedCount) PrintOut(L"  no definition is for the class " + Wide(className));
        return 1;
    }

    const DialogDef& def = DefinitionAt(selected);
    PrintOut(L"layout at a show");
    PrintOut(Format(L"  client width %ld: scale %ld/%d", plan.clientWidth, plan.scale, (int)REFERENCE_CLIENT_WIDTH) +
             ((def.flags & FLAG_NOSCALE) ? L" (" + SwitchWord(COMMAND_ADD_DIALOG, SWITCH_NOSCALE) + L")" : L""));
    if (plan.copyMove)
        PrintOut(L"  kind " + std::wstring(KindKeywordOf(DIALOG_COPYMOVE)) + L": the file manager's copy/move dialog");

    if (plan.outcome == SHOW_PINNED_UNDEFINED) {
        PrintOut(L"  copy options pinned (ShowCopyOptions=1), and no " + std::wstring(KindKeywordOf(DIALOG_COPYMOVE_PINNED)) +
                 L" definition: nothing changes");
        return 0;
    }
    if (plan.pinned) {
        PrintOut(L"  copy options pinned (ShowCopyOptions=1): " + DefinitionName(file, plan.applied) +
                 L", " + KindKeywordOf(DIALOG_COPYMOVE_PINNED) + L", is applied in its place, at this scale");
    } else if (plan.copyMove) {
        PrintOut(options.fileManagerIni.empty() ? L"  copy options not pinned (no file manager INI file: set COMMANDER_INI or give --ini)"
                                                : L"  copy options not pinned (ShowCopyOptions is not 1)");
    }

    const DialogDef& applied = DefinitionAt(plan.applied);
    Bound bound;
    bound.def = &applied;
    CopyMemory(&bound.controls, &plan.bound, sizeof(plan.bound));
    PrintEdits(bound);
    PrintPlan(plan.layout, nullptr, dialog, L"the dialog", bound);

    // The follow-up on the copy/move dialog, inside its option group, once
    // the options have unfolded.
    const std::wstring groupName = Wide(kOptionGroupClassName) + L" 1";
    Bound postBound = {};
    static LayoutPlan postPlan;
    postPlan.stepCount = 0;
    bool unfolded = false;
    if (plan.followUp >= 0) {
        PrintOut(L"follow-up: " + DefinitionName(file, plan.followUp) + L", " + KindKeywordOf(DIALOG_COPYMOVE_POST) +
                 L", inside the dialog's first " +
                 Wide(kOptionGroupClassName) + Format(L" once it has a third %ls", Wide(kComboBoxClassName).c_str()));
        postBound.def = &DefinitionAt(plan.followUp);
        if (!plan.optionGroup) {
            PrintOut(L"  the dialog has no " + Wide(kOptionGroupClassName) + L": nothing happens");
        } else if (!(unfolded = PlanFollowUp(dialog, plan.optionGroup, *postBound.def, plan.scale, &postBound.controls,
                                             &postPlan))) {
            PrintOut(L"  the dialog has no third " + Wide(kComboBoxClassName) + L" yet: the follow-up waits for it");
        } else {
            PrintEdits(postBound);
            PrintPlan(postPlan, &plan.layout, plan.optionGroup, groupName, postBound);
        }
    }

    PrintOut(L"after the layout");
    RECT centred;
    bool centres = Centring(plan, main, RectAfter(plan.layout, dialog), &centred);
    PrintWait(plan, def);
    PrintPositionMemory(plan, options);

    if (!options.preview) return 0;
    PreviewTally tally;
    // The layout and the centring, as at a show (the position file is left
    // alone), then the follow-up, planned anew now that the main layout
    // stands, as the follow-up does. The run carries out a plan of its own.
    static ShowRun run;  // large: kept out of the stack
    run.plan = plan;
    LayoutPlan& layout = run.plan.layout;
    StartShowRun(&run, dialog, nullptr, centres ? plan.centring : 0, plan.centreOver);
    RunChecked(&run, {dialog, L"the dialog", &bound, &layout, &tally});
    if (unfolded && PlanFollowUp(dialog, plan.optionGroup, *postBound.def, plan.scale, &postBound.controls, &layout)) {
        StartShowRun(&run, plan.optionGroup, nullptr, 0, nullptr);
        RunChecked(&run, {plan.optionGroup, groupName, &postBound, &layout, &tally});
    }
    if (tally.refused) {
        PrintErr(Format(L"preview: %d of %d changes to ", tally.refused, tally.changes) + HandleText(dialog) +
                 L" were not applied; the others were");
        if (tally.accessDenied)
            PrintErr(L"preview: the file manager runs with higher rights than the spy (as administrator), and Windows "
                     L"lets no program change its windows from below; run the spy the same way (from a console run "
                     L"as administrator)");
        return 3;
    }
    PrintOut(L"preview: applied to " + HandleText(dialog) + L"; the position file was neither read nor written");
    return 0;
}

std::wstring ExplainInOneLine(const DefinitionsFile& file, const ShowPlan& plan, HWND dialog) {
    if (plan.selected < 0) {
        std::wstring why = L"no definition applies: ";
        if (!plan.rejectedCount) {
            char className[CLASS_NAME_BYTES];
            if (!ReadClassName(dialog, className, CLASS_NAME_BYTES)) className[0] = 0;
            return why + L"no definition of the class " + Wide(className);
        }
        for (int r = 0; r < plan.rejectedCount; ++r)
            why += (r ? L"; " : L"") + RejectionText(file, plan.rejected[r], dialog);
        return why;
    }
    std::wstring line = DefinitionName(file, plan.selected) + L" applies";
    if (plan.outcome == SHOW_PINNED_UNDEFINED)
        return line + L": copy options pinned and no " + KindKeywordOf(DIALOG_COPYMOVE_PINNED) +
               L" definition: nothing changes";
    std::vector<std::wstring> does;
    if (plan.pinned) does.push_back(DefinitionName(file, plan.applied) + L" in its place (copy options pinned)");
    int controls = 0, texts = 0;
    bool dialogMoves = false;
    std::wstring title;
    for (LONG i = 0; i < plan.layout.stepCount; ++i) {
        const LayoutStep& step = plan.layout.steps[i];
        bool isDialog = step.window == dialog;
        if (step.moves) {
            if (isDialog) dialogMoves = true;
            else ++controls;
        }
        if (step.text && step.text[0]) {
            if (isDialog) title = step.text;
            else ++texts;
        }
    }
    if (controls) does.push_back(Format(L"%d control%ls moved or resized", controls, controls == 1 ? L"" : L"s"));
    if (dialogMoves) does.push_back(L"the dialog moved or resized");
    if (texts) does.push_back(Format(L"%d new text%ls", texts, texts == 1 ? L"" : L"s"));
    if (!title.empty()) does.push_back(L"title " + Quoted(title));
    if (plan.followUp >= 0 && plan.optionGroup)
        does.push_back(L"the follow-up " + DefinitionName(file, plan.followUp) + L" once the options unfold");
    if (plan.centreOver) does.push_back(L"centred " + CentringWords(plan.centring));
    if (plan.waitMs > 0) does.push_back(Format(L"all after a wait of %ld ms", plan.waitMs));
    if (plan.saveBits) {
        wchar_t section[SECTION_NAME_CHARS];
        SectionName(plan.layoutHash, section);
        does.push_back(L"remembered position (" + SwitchWord(COMMAND_ADD_DIALOG, SWITCH_SAVE) +
                       Format(L":%lu, section [", plan.saveBits) + section + L"])");
    }
    if (does.empty()) return line + L": nothing changes";
    line += L": ";
    for (size_t i = 0; i < does.size(); ++i) line += (i ? L", " : L"") + does[i];
    return line;
}
