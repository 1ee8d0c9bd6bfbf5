#include "store_findings.h"

#include <windows.h>

#include <algorithm>

#include "../formfit/commands.h"
#include "../formfit/definitions.h"
#include "../formfit/layout.h"
#include "../formfit/matching.h"
#include "../formfit/show_plan.h"
#include "console_text.h"

namespace {

// A wait longer than this keeps the dialog unchanged for longer than a user
// looks at it before starting to work in it.
const LONG kLongestWaitMs = 5000;
// A wait this short or shorter was likely meant in seconds.
const LONG kWaitMeantAsSeconds = 60;

std::wstring Wide(const char* ansi) {
    wchar_t out[CLASS_NAME_BYTES];
    if (!MultiByteToWideChar(CP_ACP, 0, ansi, -1, out, CLASS_NAME_BYTES)) out[0] = 0;
    out[CLASS_NAME_BYTES - 1] = 0;
    return out;
}

std::wstring SwitchName(FormfitCommand command, SwitchId id) {
    const SwitchRule* rule = SwitchRuleOf(command, id);
    return rule ? rule->name : L"?";
}

// The switch of AddDialog (other than /SAVE) that sets exactly `flags`, as
// formfit's own AddDialog reads it: "/NOSCALE", "/CENTER:2"; "" when none does.
std::wstring SwitchThatSets(DWORD flags) {
    const CommandGrammar& grammar = GrammarOf(COMMAND_ADD_DIALOG);
    for (int i = 0; i < grammar.switchCount; ++i) {
        const SwitchRule& rule = grammar.switches[i];
        if (rule.id == SWITCH_SAVE) continue;
        if (rule.shape == SWITCH_BARE) {
            SwitchReading reading = {&rule, 0, L""};
            if (DialogFlagsOf(reading) == flags) return rule.name;
        } else if (rule.shape == SWITCH_VALUED) {
            for (DWORD bit = 1; bit; bit <<= 1) {
                SwitchReading reading = {&rule, (LONG)bit, L""};
                if (DialogFlagsOf(reading) == flags) return rule.name + Format(L":%lu", bit);
            }
        }
    }
    return L"";
}

// The bits of a /CENTER value that formfit reads.
DWORD CenterBitsRead(const SwitchRule& rule) {
    DWORD read = 0;
    for (DWORD bit = 1; bit; bit <<= 1) {
        SwitchReading reading = {&rule, (LONG)bit, L""};
        if (DialogFlagsOf(reading)) read |= bit;
    }
    return read;
}

std::wstring BitList(DWORD bits) {
    std::wstring list;
    int count = 0;
    for (DWORD bit = 1; bit; bit <<= 1) {
        if (!(bits & bit)) continue;
        ++count;
        list += Format(L"%ls%lu", list.empty() ? L"" : L", ", bit);
    }
    size_t last = list.rfind(L", ");
    if (last != std::wstring::npos && count > 1) list.replace(last, 2, L" and ");
    return list;
}

std::wstring SaveFinding(const std::wstring& token, LONG value) {
    SwitchReading save = {SwitchRuleOf(COMMAND_ADD_DIALOG, SWITCH_SAVE), value, L""};
    DWORD flags = DialogFlagsOf(save);
    DWORD above = flags & ~(DWORD)FLAG_SAVE_MASK;
    if (!above) return L"";
    std::wstring positions;
    for (DWORD bit = 1; bit & FLAG_SAVE_MASK; bit <<= 1)
        positions += Format(L"%ls%lu %ls", positions.empty() ? L"" : L", ", bit, PositionBitWord(bit));
    std::wstring others;
    bool idle = false;
    for (DWORD bit = FLAG_SAVE_MASK + 1; bit; bit <<= 1) {
        if (!(above & bit)) continue;
        std::wstring does = SwitchThatSets(bit);
        if (does.empty()) idle = true;
        else others += Format(L"%ls%lu does what %ls does", others.empty() ? L"" : L", ", bit, does.c_str());
    }
    if (idle) others += std::wstring(others.empty() ? L"" : L"; ") + L"the other bits do nothing";
    DWORD meant = flags & FLAG_SAVE_MASK;
    return token + L" sets bits above the four position bits (" + positions + L"), and formfit takes them as other "
                   L"switches: " + others + L"; " +
           (meant ? Format(L"write %ls:%lu", SwitchName(COMMAND_ADD_DIALOG, SWITCH_SAVE).c_str(), meant)
                  : std::wstring(L"leave them out"));
}

// What a definition's conditions look for, equal when formfit tests the
// same thing: the same type of test on the same window.
bool SameCondition(const DialogCondition& a, const DialogCondition& b) {
    if (a.type != b.type || (a.onParent != 0) != (b.onParent != 0)) return false;
    if ((a.index > 0) != (b.index > 0)) return false;
    if (a.index > 0 && (a.index != b.index || !SameClass(a.className, b.className))) return false;
    return a.type != COND_TEXT || lstrcmpW(a.text, b.text) == 0;
}

// True when every condition of `earlier` is among those of `later`: then
// wherever the later definition's conditions hold, so do the earlier's.
bool ConditionsAmong(const DialogDef& earlier, const DialogDef& later, bool* same) {
    LONG n = ConditionCountOf(earlier), m = ConditionCountOf(later);
    for (LONG i = 0; i < n; ++i) {
        bool found = false;
        for (LONG j = 0; j < m && !found; ++j) found = SameCondition(earlier.conditions[i], later.conditions[j]);
        if (!found) return false;
    }
    *same = n == m;
    return true;
}

// A dialog whose position formfit remembers and that it also centres: the
// centring comes after the restore at every show, and replaces the
// remembered left edge or top edge on its axis. Which axis the centring sets
// is asked of formfit's own centring.
std::wstring PlaceCentringReplaces(const DialogDef& def) {
    DWORD save = def.flags & FLAG_SAVE_MASK;
    RECT own = {10, 10, 20, 20}, over = {100, 100, 300, 300}, centred;
    if (!save || !CentredRect(own, over, def.flags, &centred)) return L"";
    DWORD replaced = (centred.left != own.left ? (DWORD)FLAG_SAVE_LEFT : 0) | (centred.top != own.top ? (DWORD)FLAG_SAVE_TOP : 0);
    DWORD lost = save & replaced;
    if (!lost) return L"";
    auto words = [](DWORD bits) {
        std::wstring list;
        for (DWORD bit = 1; bit & FLAG_SAVE_MASK; bit <<= 1)
            if (bits & bit) list += (list.empty() ? L"" : L" and ") + std::wstring(PositionBitWord(bit));
        return list;
    };
    DWORD kept = save & ~replaced;
    return SwitchName(COMMAND_ADD_DIALOG, SWITCH_SAVE) + L" with " + SwitchName(COMMAND_ADD_DIALOG, SWITCH_CENTER) +
           L": formfit centres the dialog after it puts back its remembered place, at every show, so the centring "
           L"replaces the remembered " + words(lost) +
           (kept ? L", and only the " + words(kept) + L" come" + (kept & (kept - 1) ? L"" : L"s") + L" back"
                 : std::wstring(L", and nothing remembered comes back"));
}

}  // namespace

const wchar_t* PositionBitWord(DWORD bit) {
    switch (bit) {
        case FLAG_SAVE_LEFT: return L"left";
        case FLAG_SAVE_TOP: return L"top";
        case FLAG_SAVE_WIDTH: return L"width";
        case FLAG_SAVE_HEIGHT: return L"height";
        default: return L"?";
    }
}

void StoreFindings::Before(FormfitCommand command) {
    groupsBefore_.clear();
    titleBefore_.clear();
    conditionsBefore_ = 0;
    const DialogDef* def = DefinitionBeingWritten();
    if (command == COMMAND_ADD_DIALOG) origins_.clear();
    if (!def) return;
    titleBefore_ = def->title;
    conditionsBefore_ = ConditionCountOf(*def);
    for (LONG g = 0; g < GroupCountOf(*def); ++g) {
        GroupState group;
        group.className = def->groups[g].className;
        for (LONG e = 0; e < EditCountOf(def->groups[g]); ++e) {
            const ControlEdit& edit = def->groups[g].edits[e];
            group.edits.push_back({edit.index, edit.x, edit.y, edit.width, edit.height, edit.text});
        }
        groupsBefore_.push_back(group);
    }
}

void StoreFindings::After(int line, FormfitCommand command, const std::vector<ArgToken>& read, bool refused,
                          std::vector<Finding>* out) {
    DialogDef* def = DefinitionBeingWritten();
    if (refused || !def) return;
    auto add = [&](const std::wstring& text, Finding::Kind kind = Finding::MISTAKE) { out->push_back({line, text, kind}); };
    bool scaled = !(def->flags & FLAG_NOSCALE);

    // The values of the line's switches and its index.
    for (const ArgToken& token : read) {
        if (token.kind == HOST_ARG_PLAIN) {
            const CommandGrammar& grammar = GrammarOf(command);
            if (token.plainPosition < grammar.plainCount &&
                lstrcmpW(grammar.plainTokens[token.plainPosition], L"index") == 0) {
                bool wrapped = false;
                LONG value = ParseIntChecked(token.text.c_str(), &wrapped);
                if (wrapped)
                    add(L"the index " + Cite(token.text) + Format(L" is past what 32 bits hold: formfit reads it as %ld", value));
            }
            continue;
        }
        SwitchReading reading = ReadSwitch(command, token.text.c_str());
        if (!reading.rule || !SwitchTakesValue(*reading.rule)) continue;
        bool wrapped = false;
        ParseIntChecked(reading.valueText, &wrapped);
        if (wrapped) add(token.text + Format(L" is past what 32 bits hold: formfit reads it as %ld", reading.value));
        switch (reading.rule->id) {
            case SWITCH_SAVE: {
                std::wstring finding = SaveFinding(token.text, reading.value);
                if (!finding.empty()) add(finding);
                break;
            }
            case SWITCH_CENTER: {
                DWORD readBits = CenterBitsRead(*reading.rule);
                DWORD ignored = (DWORD)reading.value & ~readBits;
                if (!ignored) break;
                std::wstring which = BitList(ignored);
                int count = 0;
                for (DWORD bit = 1; bit; bit <<= 1) count += (ignored & bit) ? 1 : 0;
                add(token.text + L": formfit reads only the bits " + BitList(readBits) + L" of " + reading.rule->name +
                    L" and ignores " + (count > 3 ? std::wstring(L"all others") : which));
                break;
            }
            case SWITCH_WAIT:
                if (reading.value > 0 && !DefinitionWaits(*def)) {
                    add(token.text + L" does nothing: formfit never waits for a " + KindKeywordOf(def->kind) +
                        L" definition, and changes the copy/move dialog as it is shown");
                    break;
                }
                if (reading.value > 0 && reading.value <= kWaitMeantAsSeconds)
                    add(token.text + Format(L" waits %ld millisecond%ls, not seconds: a wait is in milliseconds "
                                            L"(1000 is one second)",
                                            reading.value, reading.value == 1 ? L"" : L"s"),
                        Finding::NOTE);
                else if (reading.value < 0)
                    add(token.text + L" is negative: a wait cannot be, and formfit changes the dialog at once, as "
                                     L"without " + reading.rule->name);
                else if (reading.value > kLongestWaitMs)
                    add(token.text + Format(L" holds formfit's changes back for %ld seconds after the dialog appears, "
                                            L"longer than anyone waits (a wait is in milliseconds: 1000 is one second)",
                                            reading.value / 1000));
                break;
            case SWITCH_W:
            case SWITCH_H:
                if (scaled && reading.value <= -(LONG)REFERENCE_CLIENT_WIDTH) {
                    bool width = reading.rule->id == SWITCH_W;
                    std::wstring what = command == COMMAND_ADD_DIALOG ? L"the dialog's client area" : L"the control";
                    add(token.text + L" makes " + what + (width ? L" zero or less wide" : L" zero or less high") +
                        (width ? L" on a dialog of any size" : L" unless the dialog is taller than it is wide") +
                        Format(L": offsets are given for a dialog %d wide and scaled with its width, and %ld takes "
                               L"more than all of it",
                               (int)REFERENCE_CLIENT_WIDTH, reading.value));
                }
                break;
            default: break;
        }
    }

    if (command == COMMAND_ADD_DIALOG) {
        std::wstring lost = PlaceCentringReplaces(*def);
        if (!lost.empty()) add(lost, Finding::NOTE);
        if (def->title[0]) add(L"the dialog's title becomes " + Cite(def->title), Finding::DETAIL);
        return;
    }
    if (command == COMMAND_ADD_CONDITION) {
        LONG stored = ConditionCountOf(*def);
        const DialogCondition* condition = stored > conditionsBefore_ ? &def->conditions[stored - 1] : nullptr;
        // A condition on the dialog's own visibility answers the same at
        // every show: formfit reads it as the show is about to be made. The
        // rule reads the dialog's visibility without looking at a window, so
        // any handle stands for the dialog here.
        bool onVisibility = condition && (condition->type == COND_VISIBLE || condition->type == COND_HIDDEN);
        if (onVisibility && ConditionTestsTheDialog(*condition)) {
            HWND theDialog = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(1));
            bool visible = VisibleAtShow(theDialog, theDialog);
            bool holds = (condition->type == COND_VISIBLE) == visible;
            std::wstring which = SwitchName(command, SWITCH_VISIBLE) + (condition->type == COND_VISIBLE ? L":1" : L":0");
            std::wstring why = std::wstring(L"formfit tests the conditions as the dialog is about to be shown, ") +
                               (visible ? L"when it is visible already" : L"before it is visible");
            if (holds) add(which + L" on the dialog itself always holds: " + why, Finding::NOTE);
            else add(which + L" on the dialog itself never holds: " + why + L", so this definition never applies");
        }
        if (condition && condition->type == COND_TEXT)
            add(L"the condition looks for the text " + Cite(condition->text) + L" (in any letter case)", Finding::DETAIL);
        return;
    }
    if (command != COMMAND_ADD_CONTROL) return;

    // Which edit this line made or changed.
    int group = -1, edit = -1;
    bool merged = false;
    for (LONG g = 0; g < GroupCountOf(*def) && group < 0; ++g) {
        const ControlGroup& now = def->groups[g];
        for (LONG e = 0; e < EditCountOf(now) && group < 0; ++e) {
            const ControlEdit& after = now.edits[e];
            bool existed = g < (LONG)groupsBefore_.size() && e < (LONG)groupsBefore_[g].edits.size();
            if (!existed) {
                group = g, edit = e;
                continue;
            }
            const EditState& before = groupsBefore_[g].edits[e];
            if (before.x != after.x || before.y != after.y || before.width != after.width ||
                before.height != after.height || before.text != after.text)
                group = g, edit = e, merged = true;
        }
    }
    if (group < 0) return;  // nothing changed: a line that repeats one before it
    const ControlEdit& now = def->groups[group].edits[edit];
    std::wstring control = Wide(def->groups[group].className) + Format(L" %ld", now.index);
    std::wstring givenText;
    std::vector<std::wstring> offsets;
    for (const ArgToken& token : read) {
        SwitchReading reading = ReadSwitch(command, token.text.c_str());
        if (reading.rule && reading.rule->shape == SWITCH_OFFSET) offsets.push_back(token.text);
        const CommandGrammar& grammar = GrammarOf(command);
        if (token.kind == HOST_ARG_PLAIN && token.plainPosition < grammar.plainCount &&
            lstrcmpW(grammar.plainTokens[token.plainPosition], L"text") == 0)
            givenText = token.text;
    }
    if (!givenText.empty()) add(L"the text of " + control + L" becomes " + Cite(now.text), Finding::DETAIL);

    for (Origin& origin : origins_) {
        if (!merged || origin.group != group || origin.edit != edit) continue;
        // An index below 1 finds no control; the check of the index says so.
        if (now.index <= 0) return;
        std::wstring lost;
        for (const std::wstring& token : origin.offsets) {
            SwitchReading reading = ReadSwitch(command, token.c_str());
            LONG later = 0;
            switch (reading.rule->id) {
                case SWITCH_X: later = now.x; break;
                case SWITCH_Y: later = now.y; break;
                case SWITCH_W: later = now.width; break;
                default: later = now.height; break;
            }
            if (later != reading.value) lost += (lost.empty() ? L"" : L" ") + token;
        }
        std::wstring textLost = !origin.text.empty() && !givenText.empty() && origin.text != givenText
                                    ? L"its text " + Cite(origin.text) + L" gives way to " + Cite(givenText)
                                    : L"";
        if (!lost.empty() || !textLost.empty()) {
            std::wstring what = lost.empty() ? textLost
                                             : lost + Format(L" of line %d %ls lost", origin.line,
                                                             lost.find(L' ') == std::wstring::npos ? L"is" : L"are") +
                                                   (textLost.empty() ? L"" : L", and " + textLost);
            add(std::wstring(GrammarOf(command).name) + L" " + control + Format(L" again in this definition: formfit "
                L"replaces the changes that line %d gave it with this line's, so ", origin.line) + what +
                L" (an offset this line does not give counts 0); give each control's switches on one line");
        }
        origin.line = line;
        origin.offsets = offsets;
        if (!givenText.empty()) origin.text = givenText;
        return;
    }
    origins_.push_back({group, edit, line, offsets, givenText});
}

void StoreFindings::AtEnd(const std::vector<int>& definitionLines, const std::vector<int>& hostLines,
                          std::vector<Finding>* out) {
    int count = std::min((int)definitionLines.size(), DefinitionCount());
    // Definitions that an earlier one always takes the place of. Where lines
    // of the host's own stand between the two, they may be branches of the
    // host's script of which only one runs: then it is said on that condition.
    auto neverApplies = [&](int later, int earlier, const std::wstring& why) {
        bool between = std::any_of(hostLines.begin(), hostLines.end(), [&](int line) {
            return line > definitionLines[earlier] && line < definitionLines[later];
        });
        if (!between) {
            out->push_back({definitionLines[later], L"this definition never applies: " + why});
            return;
        }
        out->push_back({definitionLines[later],
                        Format(L"if the host runs both lines, %d and this one, this definition never applies: ",
                               definitionLines[earlier]) +
                            why + L"; lines of the host's own stand between them, so they may be branches of which "
                                  L"only one runs (an if and its else)",
                        Finding::NOTE});
    };
    for (int i = 0; i < count; ++i) {
        const DialogDef& later = DefinitionAt(i);
        for (int j = 0; j < i; ++j) {
            const DialogDef& earlier = DefinitionAt(j);
            if (later.kind == DIALOG_COPYMOVE_POST || later.kind == DIALOG_COPYMOVE_PINNED) {
                if (earlier.kind != later.kind) continue;
                neverApplies(i, j, Format(L"formfit uses only the first %ls definition (line %d)", KindKeywordOf(later.kind),
                                          definitionLines[j]));
                break;
            }
            if (earlier.kind == DIALOG_COPYMOVE_POST || earlier.kind == DIALOG_COPYMOVE_PINNED) continue;
            bool same = false;
            if (!later.className[0] || !SameClass(earlier.className, later.className) ||
                !ConditionsAmong(earlier, later, &same))
                continue;
            std::wstring why = !ConditionCountOf(earlier) ? L"has no conditions"
                               : same                     ? L"has the same conditions"
                                                          : L"has no condition that this one has not";
            neverApplies(i, j, Format(L"the definition at line %d is for the same class ", definitionLines[j]) +
                                   Wide(earlier.className) + L" and " + why + L", so it takes every such dialog first");
            break;
        }
    }
    // The copy/move dialog of a user who keeps its options open.
    if (FindDialogDefByKind(DIALOG_COPYMOVE_PINNED) >= 0) return;
    for (int i = 0; i < count; ++i) {
        if (DefinitionAt(i).kind != DIALOG_COPYMOVE) continue;
        out->push_back({definitionLines[i],
                        std::wstring(L"for a user who keeps the copy options open (ShowCopyOptions=1), formfit "
                                     L"applies a ") +
                            KindKeywordOf(DIALOG_COPYMOVE_PINNED) + L" definition to the copy/move dialog in place of "
                            L"this one, and the script has none: for that user this definition does nothing",
                        Finding::NOTE});
        return;
    }
}
