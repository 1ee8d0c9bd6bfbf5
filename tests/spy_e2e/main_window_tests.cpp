// formfit centres a dialog over the main window its host names; the spy,
// outside, finds that window from the dialog (or is told it with --main),
// says which window it took and why, and previews the centring the library
// makes on a fresh copy.
#include "spy_fixture.h"

TEST_F(SpyE2E, ExplainCentresOverTheMainWindowFormfitHas) {
    HWND main = host.MainWindow();
    MoveWindow(main, 300, 250, 700, 500, TRUE);
    // An application's window that is never shown and owns other windows.
    HWND hiddenApp = Custom(L"QvSpyMainApp", 300, 100, L"Hidden app", nullptr);
    // A smaller window of the same process that nobody owns.
    HWND small = Custom(L"QvSpyMainSmall", 200, 80, L"Small", nullptr);
    MoveWindow(small, 20, 20, 220, 120, TRUE);
    const std::string mainHandle = Narrow(HandleArg(main));
    const std::string single = "the visible top-level window of the dialog's process that no visible window owns";
    const std::string largest = "the largest visible top-level window of the dialog's process that no visible window owns";

    enum Owner { MAIN, NONE, HIDDEN_APP };
    const struct {
        const char* name;
        Owner owner;
        bool smallShown;        // a second window that can be the main window
        bool mainOwnedByApp;    // the main window owned by the hidden application window
        bool named;             // --main names the main window
        std::string rule;       // in the centring line
    } cases[] = {
        {"owned by the main window", MAIN, true, false, false, "the dialog's root owner"},
        {"unowned", NONE, false, false, false, single},
        {"unowned, beside a smaller window", NONE, true, false, false, largest},
        {"owned by a hidden window that is not the main window", HIDDEN_APP, false, false, false, single},
        {"owned by a main window that a hidden window owns", MAIN, false, true, false, single},
        {"unowned, the main window named", NONE, true, false, true, "named with --main"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShowWindow(small, c.smallShown ? SW_SHOWNOACTIVATE : SW_HIDE);
        SetWindowLongPtrW(main, GWLP_HWNDPARENT, (LONG_PTR)(c.mainOwnedByApp ? hiddenApp : nullptr));
        HWND owner = c.owner == MAIN ? main : c.owner == HIDDEN_APP ? hiddenApp : nullptr;
        const std::vector<std::wstring> lines = {L"AddDialog QvSpyMain /CENTER:3"};

        HWND previewed = Custom(L"QvSpyMain", 240, 120, L"Centred", owner);
        Show(previewed);
        SpyRun run = RunSpy(L"preview \"" + DefinitionsFile(lines) + L"\" --window " + HandleArg(previewed) +
                            (c.named ? L" --main " + HandleArg(main) : L""));
        ASSERT_EQ(run.exitCode, 0u) << run.out << run.err;
        const std::string over = "over the main window (" + c.rule + ") " + mainHandle + " \"Stand-in file manager\"";
        EXPECT_NE(run.out.find(over), std::string::npos) << over << "\n" << run.out;

        ActivateLines(lines);
        HWND shown = Custom(L"QvSpyMain", 240, 120, L"Centred", owner);
        Show(shown);
        EXPECT_RECT(WindowRect(previewed), WindowRect(shown));
        ASSERT_TRUE(host.Unload());
        DestroyWindow(previewed);
        DestroyWindow(shown);
    }
    SetWindowLongPtrW(main, GWLP_HWNDPARENT, 0);

    // With no window that can be the main window (the main window hidden),
    // the spy says it found none and leaves the dialog where it is; --main
    // names a window that must exist.
    ShowWindow(small, SW_HIDE);
    ShowWindow(main, SW_HIDE);
    HWND alone = Custom(L"QvSpyMain", 240, 120, L"Alone", nullptr);
    Show(alone);
    const RECT before = WindowRect(alone);
    const std::wstring script = DefinitionsFile({L"AddDialog QvSpyMain /CENTER:1"});
    SpyRun run = RunSpy(L"preview \"" + script + L"\" --window " + HandleArg(alone));
    EXPECT_EQ(run.exitCode, 0u) << run.out << run.err;
    EXPECT_NE(run.out.find("centring: horizontally over the main window, which the spy did not find (the dialog's "
                           "process shows no top-level window that no visible window owns; name it with --main)"),
              std::string::npos)
        << run.out;
    EXPECT_RECT(WindowRect(alone), before);
    for (const wchar_t* command : {L"explain", L"watch"}) {
        run = RunSpy(std::wstring(command) + L" \"" + script + L"\" --window " + HandleArg(alone) + L" --main 0x7FFF0");
        EXPECT_EQ(run.exitCode, 3u) << Narrow(command) << ": " << run.out;
        EXPECT_EQ(run.err, "formfit-spy: no window 0x7FFF0 (given with --main)\n") << Narrow(command);
    }
    ShowWindow(main, SW_SHOWNOACTIVATE);
}
