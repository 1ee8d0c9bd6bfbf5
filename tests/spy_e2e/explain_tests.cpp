// formfit-spy explain names the definition that the real library applies, and
// says why the earlier ones of the class do not apply.
#include "spy_fixture.h"

namespace {

const wchar_t kByMessageClass[] = L"QvSpyByMessage";
const wchar_t kByMessageText[] = L"Answered by message";

// A control whose text only its window procedure knows, as with many real
// controls: from another process GetWindowTextW sees only the text the
// system keeps ("stored"), WM_GETTEXT sees the procedure's answer.
LRESULT CALLBACK ByMessageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETTEXTLENGTH) return lstrlenW(kByMessageText);
    if (message == WM_GETTEXT) {
        if (wParam == 0) return 0;
        lstrcpynW(reinterpret_cast<wchar_t*>(lParam), kByMessageText, (int)wParam);
        return lstrlenW(reinterpret_cast<wchar_t*>(lParam));
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND AddByMessageControl(HWND parent) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    if (!GetClassInfoExW(GetModuleHandleW(nullptr), kByMessageClass, &wc)) {
        wc.lpfnWndProc = ByMessageProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kByMessageClass;
        RegisterClassExW(&wc);
    }
    return CreateWindowExW(0, kByMessageClass, L"stored", WS_CHILD | WS_VISIBLE, 200, 10, 80, 24, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// A visible "OK" button, a hidden one and a control whose text only its
// window procedure answers; owned by the stand-in main window.
HWND ConditionDialog(SpyE2E* fixture) {
    HWND dialog = fixture->Custom(L"QvSpyCond", 300, 100, L"Plain");
    AddStandInControl(dialog, L"TButton", 10, 10, 80, 24, L"OK");
    AddStandInControl(dialog, L"TButton", 100, 10, 80, 24, L"Hidden", false);
    AddByMessageControl(dialog);
    return dialog;
}

}  // namespace

TEST_F(SpyE2E, ExplainNamesTheDefinitionTheLibraryApplies) {
    const struct {
        std::vector<std::wstring> lines;  // each AddDialog sets the title D<n>
        int applies;                      // 0: none
        const char* why;                  // what the explanation says of an earlier definition
    } cases[] = {
        {{L"AddDialog QvSpyCond D1", L"AddCondition TButton 1 /VISIBLE:1"}, 1, nullptr},
        {{L"AddDialog QvSpyCond D1", L"AddCondition TButton 2 /VISIBLE:1", L"AddDialog QvSpyCond D2"}, 2,
         "condition 1 (TButton 2 below the dialog /VISIBLE:1) fails: TButton 2 below the dialog is hidden"},
        {{L"AddDialog QvSpyCond D1", L"AddCondition TButton 1 /VISIBLE:0", L"AddDialog QvSpyCond D2"}, 2,
         "TButton 1 below the dialog is visible"},
        {{L"AddDialog QvSpyCond D1", L"AddCondition TButton 3 /EXISTS:1", L"AddDialog QvSpyCond D2"}, 2,
         "TButton 3 below the dialog is absent"},
        {{L"AddDialog QvSpyCond D1", L"AddCondition TButton 2 /EXISTS:0", L"AddDialog QvSpyCond D2"}, 2,
         "TButton 2 below the dialog exists"},
        {{L"AddDialog QvSpyCond D1", L"AddCondition TButton 1 ok /TEXT"}, 1, nullptr},
        {{L"AddDialog QvSpyCond D1", L"AddCondition TButton 1 okay /TEXT", L"AddDialog QvSpyCond D2"}, 2,
         "has the text \"OK\", which does not contain \"okay\""},
        {{L"AddDialog QvSpyCond D1", L"AddCondition QvSpyByMessage 1 \"by MESSAGE\" /TEXT"}, 1, nullptr},
        {{L"AddDialog QvSpyCond D1", L"AddCondition QvSpyByMessage 1 stored /TEXT", L"AddDialog QvSpyCond D2"}, 2,
         "has the text \"Answered by message\""},
        {{L"AddDialog QvSpyCond D1", L"AddCondition /PARENT - 0 \"FILE MANAGER\" /TEXT"}, 1, nullptr},
        {{L"AddDialog QvSpyCond D1", L"AddCondition /PARENT TButton 1 /EXISTS:1", L"AddDialog QvSpyCond D2"}, 2,
         "TButton 1 below the parent is absent"},
        {{L"AddDialog QvSpyCond D1", L"AddDialog QvSpyCond D2"}, 1, nullptr},
        // The dialog itself is looked at before its show makes it visible.
        {{L"AddDialog QvSpyCond D1", L"AddCondition - 0 /VISIBLE:1", L"AddDialog QvSpyCond D2"}, 2,
         "condition 1 (the dialog /VISIBLE:1) fails: the dialog is hidden at its show (formfit looks at the dialog "
         "before the show makes it visible)"},
        {{L"AddDialog QvSpyCond D1", L"AddCondition - 0 /VISIBLE:0"}, 1,
         "condition 1 (the dialog /VISIBLE:0) holds: the dialog is hidden at its show"},
        {{L"AddDialog QvSpyCond D1", L"AddCondition TButton 1 /EXISTS:1", L"AddCondition TButton 2 /VISIBLE:1",
          L"AddCondition TButton 1 ok /TEXT", L"AddDialog QvSpyOther D2", L"AddDialog QvSpyCond D3"},
         3, "condition 2 (TButton 2 below the dialog /VISIBLE:1) fails"},
        {{L"AddDialog QvSpyCond D1", L"AddCondition TButton 9 /EXISTS:1"}, 0, "TButton 9 below the dialog is absent"},
        {{L"AddDialog QvSpyOther D1"}, 0, "no definition is for the class QvSpyCond"},
    };
    for (const auto& c : cases) {
        std::wstring all;
        for (const std::wstring& line : c.lines) all += line + L" | ";
        SCOPED_TRACE(Narrow(all));
        HWND looked = ConditionDialog(this);
        Show(looked);
        SpyRun run = RunSpy(L"explain \"" + DefinitionsFile(c.lines) + L"\" --window " + HandleArg(looked));
        EXPECT_EQ(run.exitCode, c.applies ? 0u : 1u) << run.err;
        EXPECT_EQ(run.FirstLine(),
                  c.applies ? "definition " + std::to_string(c.applies) + " applies" : std::string("no definition applies"))
            << run.out;
        if (c.why) {
            EXPECT_NE(run.out.find(c.why), std::string::npos) << run.out;
        }
        EXPECT_EQ(TextOf(looked), L"Plain");  // explain changes nothing

        ActivateLines(c.lines);
        HWND shown = ConditionDialog(this);
        Show(shown);
        EXPECT_EQ(TextOf(shown), c.applies ? L"D" + std::to_wstring(c.applies) : std::wstring(L"Plain"));
        ASSERT_TRUE(host.Unload());
        DestroyWindow(looked);
        DestroyWindow(shown);
    }
}

TEST_F(SpyE2E, ExplainTellsWhatTheDefinitionDoes) {
    HWND dialog = Custom(L"QvSpyWhat", 600, 200, L"Before");
    AddStandInControl(dialog, L"TButton", 10, 10, 80, 24, L"OK");
    Show(dialog);
    std::wstring pos = folder + L"\\formfit.pos";
    std::wstring defs = DefinitionsFile({L"AddDialog QvSpyWhat After /W:-20 /CENTER:1 /SAVE:3 /WAIT:300",
                                         L"AddControl TButton 1 Fine /X:10", L"AddControl TButton 4 /X:1"});
    SpyRun run = RunSpy(L"explain \"" + defs + L"\" --window " + HandleArg(dialog) + L" --pos \"" + pos + L"\"");
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.err, Narrow(pos) + ": note: no such file (given with --pos): formfit has remembered no position in "
                                     "it yet, or the path is not that of its position file\n");
    RECT before = WindowRect(dialog);
    const std::string expected[] = {
        "definition 1 applies\n",
        "client width 600: scale 604/532\n",
        "TButton 1 /X:10 \"Fine\" -> 0x",
        "TButton 4 /X:1 -> not found (the window has 1 of class TButton below it)\n",
        "TButton 1: left 10 top 10 width 80 height 24 -> left 21 top 10 width 80 height 24\n",
        "the dialog: " + Narrow(L"left " + std::to_wstring(before.left)),
        "TButton 1: \"OK\" -> \"Fine\"\n",
        "title: \"Before\" -> \"After\"\n",
        "centring: horizontally over the main window (the dialog's root owner) " + Narrow(HandleArg(host.MainWindow())) +
            " \"Stand-in file manager\"",
        "wait: 300 ms after the show",
        "position memory: /SAVE bits 3 restore left top\n",
        "in the file: missing\n",
    };
    for (const std::string& part : expected) EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
    EXPECT_EQ(TextOf(dialog), L"Before");
    EXPECT_RECT(WindowRect(dialog), before);
    EXPECT_EQ(GetFileAttributesW(pos.c_str()), INVALID_FILE_ATTRIBUTES);  // explain writes nothing
}
