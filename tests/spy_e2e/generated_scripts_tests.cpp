// formfit-spy against the real library on generated scripts. Each script (a
// fixed seed makes the same ones every run) has one to three definitions with
// conditions of every kind, offsets either way, /NOSCALE, /CENTER, new texts
// and titles and short waits. Its dialog has nested controls, a windowed group
// box and a hidden control; it is shown at one of several client widths and
// with one of several owners. preview prints the explanation that explain
// prints and then applies it to the open dialog; the library then lays out a
// fresh copy at its show. Which definition applies, every rectangle, every
// text and the title must agree three ways: as explained, as previewed, as
// the library left them.
#include <cstdio>
#include <cstring>

#include "spy_fixture.h"

namespace {

const wchar_t kGenClass[] = L"QvSpyGen";
const wchar_t kOtherClass[] = L"QvSpyGenOther";
const wchar_t kUntitled[] = L"Gen dialog";
// Every definition renames this control to D<n>: the library's choice of
// definition shows in it.
const wchar_t kMarkerClass[] = L"TMarker";
const wchar_t kNoDefinition[] = L"none";

// Deterministic across runs and builds: a plain linear congruential sequence.
struct Sequence {
    unsigned long state;
    unsigned long Next() {
        state = state * 1664525ul + 1013904223ul;
        state &= 0xFFFFFFFFul;
        return state >> 8;
    }
    int Between(int low, int high) { return low + (int)(Next() % (unsigned long)(high - low + 1)); }
    bool Chance(int percent) { return Between(1, 100) <= percent; }
    template <typename T, size_t N>
    const T& Pick(const T (&items)[N]) {
        return items[Next() % N];
    }
};

enum OwnerKind { OWNED_BY_MAIN, UNOWNED, OWNED_BY_OWNED_DIALOG, OWNED_BY_HIDDEN_WINDOW, OWNER_KINDS };
const char* const kOwnerNames[] = {"owned by the main window", "unowned", "owned by a dialog of the main window",
                                   "owned by a hidden window"};

// The dialog: a label, an edit, a panel holding an edit and a panel with a
// button and an edit, a windowed group box with two check boxes, the buttons
// OK, a hidden Help and Cancel, and the marker. Counted by class: TButton 1
// is the nested "Deep", 2 "OK", 3 the hidden "Help", 4 "Cancel".
HWND GenDialog(SpyE2E* fixture, int width, HWND owner) {
    HWND dialog = fixture->Custom(kGenClass, width, 250, kUntitled, owner);
    AddStandInControl(dialog, L"TStaticText", 10, 8, 200, 18, L"Copy to:");
    AddStandInControl(dialog, L"TEdit", 10, 28, width - 80, 22, L"C:\\files");
    HWND panel = AddStandInControl(dialog, L"TPanel", 10, 56, width - 20, 84, L"Panel");
    AddStandInControl(panel, L"TEdit", 8, 8, 120, 22, L"inner");
    HWND inner = AddStandInControl(panel, L"TPanel", 140, 8, 200, 68, L"Inner");
    AddStandInControl(inner, L"TButton", 8, 8, 80, 24, L"Deep");
    AddStandInControl(inner, L"TEdit", 8, 38, 120, 22, L"deeper");
    HWND group = AddStandInControl(dialog, L"TMyGroupBox", 10, 146, width - 20, 64, L"Options");
    AddStandInControl(group, L"TCheckBox", 10, 18, 180, 18, L"Verify");
    AddStandInControl(group, L"TCheckBox", 10, 38, 180, 18, L"Keep dates");
    AddStandInControl(dialog, L"TButton", 10, 218, 80, 24, L"OK");
    AddStandInControl(dialog, L"TButton", 100, 218, 80, 24, L"Help", false);
    AddStandInControl(dialog, L"TButton", 190, 218, 80, 24, L"Cancel");
    AddStandInControl(dialog, kMarkerClass, width - 70, 8, 60, 18, kNoDefinition);
    return dialog;
}

struct Script {
    std::vector<std::wstring> lines;
    int definitions = 0;
    int width = 532;
    OwnerKind owner = OWNED_BY_MAIN;
    int longestWait = 0;
};

// Appends " <part>" to a line's argument text while it stays within the 63
// characters a command reads.
void Append(std::wstring* arguments, const std::wstring& part) {
    if (arguments->size() + 1 + part.size() <= 63) *arguments += L" " + part;
}

std::wstring Switch(const wchar_t* name, int value) { return std::wstring(name) + L":" + std::to_wstring(value); }

Script Generate(Sequence& random, int number) {
    static const wchar_t* const kClasses[] = {L"TButton", L"TEdit", L"TPanel", L"TCheckBox", L"TMyGroupBox", L"TStaticText"};
    static const wchar_t* const kPatterns[] = {L"ok",    L"Cancel", L"deep",   L"INNER",        L"files",
                                               L"Help",  L"Gen",    L"dialog", L"file manager", L"owner",
                                               L"app",   L"nope",   L"\"\"",   L"Verify",       L"Panel"};
    static const int kWidths[] = {440, 532, 600, 640, 800};
    Script script;
    script.owner = (OwnerKind)(number % OWNER_KINDS);
    script.width = random.Pick(kWidths);
    script.definitions = random.Between(1, 3);
    for (int d = 1; d <= script.definitions; ++d) {
        std::wstring dialog = random.Chance(10) ? kOtherClass : kGenClass;
        if (random.Chance(40)) dialog += L" T" + std::to_wstring(number) + L"." + std::to_wstring(d);
        if (random.Chance(40)) Append(&dialog, Switch(L"/X", random.Between(-60, 60)));
        if (random.Chance(40)) Append(&dialog, Switch(L"/Y", random.Between(-60, 60)));
        if (random.Chance(40)) Append(&dialog, Switch(L"/W", random.Between(-60, 80)));
        if (random.Chance(40)) Append(&dialog, Switch(L"/H", random.Between(-30, 40)));
        if (random.Chance(20)) Append(&dialog, L"/NOSCALE");
        if (random.Chance(40)) Append(&dialog, Switch(L"/CENTER", random.Between(0, 7)));
        if (random.Chance(20)) {
            int wait = random.Between(10, 60);
            size_t before = dialog.size();
            Append(&dialog, Switch(L"/WAIT", wait));
            if (dialog.size() != before && wait > script.longestWait) script.longestWait = wait;
        }
        script.lines.push_back(L"AddDialog " + dialog);

        for (int c = random.Between(0, 3); c > 0; --c) {
            std::wstring condition = random.Chance(25) ? L"/PARENT " : L"";
            int index = random.Chance(35) ? 0 : random.Between(1, 5);
            condition += std::wstring(index ? random.Pick(kClasses) : L"-") + L" " + std::to_wstring(index);
            switch (random.Between(0, 4)) {
                case 0: condition += L" /VISIBLE:1"; break;
                case 1: condition += L" /VISIBLE:0"; break;
                case 2: condition += L" /EXISTS:1"; break;
                case 3: condition += L" /EXISTS:0"; break;
                default: condition += std::wstring(L" ") + random.Pick(kPatterns) + L" /TEXT"; break;
            }
            script.lines.push_back(L"AddCondition " + condition);
        }
        for (int e = random.Between(0, 3); e > 0; --e) {
            std::wstring control = std::wstring(random.Pick(kClasses)) + L" " + std::to_wstring(random.Between(1, 5));
            if (random.Chance(35)) control += L" N" + std::to_wstring(d) + std::to_wstring(e);
            if (random.Chance(50)) Append(&control, Switch(L"/X", random.Between(-40, 40)));
            if (random.Chance(50)) Append(&control, Switch(L"/Y", random.Between(-40, 40)));
            if (random.Chance(50)) Append(&control, Switch(L"/W", random.Between(-40, 60)));
            if (random.Chance(50)) Append(&control, Switch(L"/H", random.Between(-8, 16)));
            script.lines.push_back(L"AddControl " + control);
        }
        script.lines.push_back(std::wstring(L"AddControl ") + kMarkerClass + L" 1 D" + std::to_wstring(d));
    }
    return script;
}

// What the explanation says the show does: the definition that applies (0:
// none) and the dialog's state once it is done.
struct Prediction {
    int definition = 0;
    DialogState state;
    std::vector<std::string> unread;  // lines naming a window the test could not place
};

bool ReadRect(const std::string& text, RECT* rect) {
    long left, top, width, height;
    if (sscanf(text.c_str(), "left %ld top %ld width %ld height %ld", &left, &top, &width, &height) != 4) return false;
    *rect = RECT{left, top, left + width, top + height};
    return true;
}

// Reads the explanation printed for `dialog`, whose state before it was
// `before` (in StateOf's order).
Prediction ReadExplanation(const std::string& out, HWND dialog, const DialogState& before) {
    Prediction prediction;
    prediction.state = before;
    std::vector<HWND> order = {dialog};
    for (HWND child : Descendants(dialog)) order.push_back(child);
    auto position = [&](const std::string& handle) -> int {
        unsigned long value = 0;
        if (sscanf(handle.c_str(), "0x%lX", &value) != 1) return -1;
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i] == (HWND)(ULONG_PTR)value) return (int)i;
        return -1;
    };
    std::map<std::string, int> named = {{"the dialog", 0}, {"title", 0}};
    enum { NONE, EDITS, MOVES, TEXTS } section = NONE;
    SpyRun run;
    run.out = out;
    for (const std::string& line : run.Lines()) {
        int definition = 0;
        if (sscanf(line.c_str(), "definition %d applies", &definition) == 1) prediction.definition = definition;
        if (line == "  edits") section = EDITS;
        else if (line.compare(0, 20, "  moves and resizes ") == 0) section = MOVES;
        else if (line == "  texts") section = TEXTS;
        else if (line.compare(0, 4, "    ") != 0) section = NONE;
        if (line.compare(0, 4, "    ") != 0 || line == "    none") {
            if (line.compare(0, 12, "  centring: ") == 0 && line.find(" -> left ") != std::string::npos) {
                RECT rect;
                if (ReadRect(line.substr(line.rfind(" -> left ") + 4), &rect)) prediction.state.rects[0] = rect;
            }
            continue;
        }
        std::string body = line.substr(4);
        if (section == EDITS) {
            // "TButton 2 /X:5 "New" -> 0x1234 "OK"": the edit's name is its class and index.
            size_t second = body.find(' ', body.find(' ') + 1);
            size_t arrow = body.find(" -> ");
            if (second == std::string::npos || arrow == std::string::npos) continue;
            std::string target = body.substr(arrow + 4);
            if (target.compare(0, 2, "0x") == 0) named[body.substr(0, second)] = position(target.substr(0, target.find(' ')));
            continue;
        }
        size_t colon = body.find(": ");
        if (colon == std::string::npos || (section != MOVES && section != TEXTS)) continue;
        std::string name = body.substr(0, colon);
        int at = named.count(name) ? named[name] : position(name);
        if (at < 0) {
            prediction.unread.push_back(line);
            continue;
        }
        if (section == MOVES) {
            RECT rect;
            if (ReadRect(body.substr(body.find(" -> ") + 4), &rect)) prediction.state.rects[at] = rect;
            else prediction.unread.push_back(line);
        } else {
            // ""old" -> "new"": the generated texts hold no quotes.
            size_t open = body.rfind(" -> \"");
            if (open == std::string::npos || body.back() != '"') {
                prediction.unread.push_back(line);
                continue;
            }
            std::string text = body.substr(open + 5, body.size() - open - 6);
            prediction.state.texts[at] = std::wstring(text.begin(), text.end());
        }
    }
    return prediction;
}

// Where two states part, one line each.
std::vector<std::string> Differences(const DialogState& actual, const DialogState& expected) {
    std::vector<std::string> out;
    if (actual.rects.size() != expected.rects.size()) return {"a different number of windows"};
    for (size_t i = 0; i < actual.rects.size(); ++i) {
        std::string name = i == 0 ? std::string("the dialog") : Narrow(expected.classes[i]) + " \"" + Narrow(expected.texts[i]) + "\"";
        if (!EqualRect(&actual.rects[i], &expected.rects[i]))
            out.push_back(name + ": rectangle " + Describe(actual.rects[i]) + ", the library's " + Describe(expected.rects[i]));
        if (actual.texts[i] != expected.texts[i])
            out.push_back(name + ": text \"" + Narrow(actual.texts[i]) + "\", the library's \"" + Narrow(expected.texts[i]) + "\"");
    }
    return out;
}

int DefinitionOfMarker(HWND dialog) {
    std::wstring marker = TextOf(NthDescendant(dialog, kMarkerClass, 1));
    return marker.size() > 1 && marker[0] == L'D' ? _wtoi(marker.c_str() + 1) : 0;
}

}  // namespace

TEST_F(SpyE2E, ExplainAndPreviewAgreeWithTheLibraryOnGeneratedScripts) {
    const int kScripts = 40;
    Sequence random = {20261213ul};
    HWND main = host.MainWindow();
    HWND ownerDialog = Custom(L"QvSpyGenOwner", 360, 120, L"Owner dialog", main);
    AddStandInControl(ownerDialog, L"TButton", 10, 10, 80, 24, L"Owner OK");
    AddStandInControl(ownerDialog, L"TEdit", 10, 40, 200, 22, L"owner edit");
    Show(ownerDialog);
    // An application's hidden window, never shown, that owns dialogs of its own.
    HWND hiddenWindow = Custom(L"QvSpyGenHidden", 300, 100, L"Hidden app", nullptr);
    AddStandInControl(hiddenWindow, L"TButton", 10, 10, 80, 24, L"App button");
    const HWND owners[OWNER_KINDS] = {main, nullptr, ownerDialog, hiddenWindow};

    int definitions = 0, chosenApart = 0, explainedApart = 0, previewedApart = 0;
    for (int number = 0; number < kScripts; ++number) {
        Script script = Generate(random, number);
        definitions += script.definitions;
        std::string trace = "script " + std::to_string(number) + ", client width " + std::to_string(script.width) + ", " +
                            kOwnerNames[script.owner] + ":";
        for (const std::wstring& line : script.lines) trace += "\n  " + Narrow(line);
        SCOPED_TRACE(trace);
        HWND owner = owners[script.owner];

        HWND looked = GenDialog(this, script.width, owner);
        Show(looked);
        DialogState before = StateOf(looked);
        SpyRun run = RunSpy(L"preview \"" + DefinitionsFile(script.lines) + L"\" --window " + HandleArg(looked));
        Prediction predicted = ReadExplanation(run.out, looked, before);
        DialogState previewed = StateOf(looked);
        EXPECT_EQ(run.exitCode, predicted.definition ? 0u : 1u) << run.out << run.err;
        EXPECT_TRUE(predicted.unread.empty()) << predicted.unread.front() << "\n" << run.out;

        ActivateLines(script.lines);
        HWND shown = GenDialog(this, script.width, owner);
        Show(shown, 200 + script.longestWait + 300);  // a waiting definition's layout comes after its wait
        DialogState library = StateOf(shown);
        int chosen = DefinitionOfMarker(shown);

        EXPECT_EQ(predicted.definition, chosen) << run.out;
        std::vector<std::string> explained = Differences(predicted.state, library);
        std::vector<std::string> applied = Differences(previewed, library);
        for (const std::string& difference : explained) ADD_FAILURE() << "explained: " << difference << "\n" << run.out;
        for (const std::string& difference : applied) ADD_FAILURE() << "previewed: " << difference;
        chosenApart += predicted.definition != chosen;
        explainedApart += !explained.empty();
        previewedApart += !applied.empty();

        ASSERT_TRUE(host.Unload());
        DestroyWindow(looked);
        DestroyWindow(shown);
    }
    // The figures of the run, for whoever reads the log.
    printf("%d generated scripts, %d definitions; the chosen definition differed in %d, the explained state in %d, "
           "the previewed state in %d\n",
           kScripts, definitions, chosenApart, explainedApart, previewedApart);
}
