// At a high DPI, Windows scales what a thread that is not DPI aware sees of a
// window and of the screen. A file manager that is not DPI aware sees its
// dialogs in its own, unscaled pixels, and so does formfit inside it; the
// spy, DPI aware by its manifest, takes on the dialog's awareness and so
// measures the same. Wine scales the same way: this test runs at 144 DPI in
// the test "spy_e2e.dpi_144", which sets LogPixels for it alone (run by
// itself, the value restored afterwards); at any other DPI it is skipped.
#include "../../formfit/layout.h"
#include "../../formfit/position_memory.h"
#include "spy_fixture.h"

namespace {

typedef UINT(WINAPI* GetDpiForSystemCall)();
typedef DPI_AWARENESS_CONTEXT(WINAPI* SetThreadDpiAwarenessContextCall)(DPI_AWARENESS_CONTEXT);

template <typename Call>
Call UserCall(const char* name) {
    return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

// The test thread in a DPI awareness for as long as the record lives.
struct ThreadAwareness {
    SetThreadDpiAwarenessContextCall set = UserCall<SetThreadDpiAwarenessContextCall>("SetThreadDpiAwarenessContext");
    DPI_AWARENESS_CONTEXT before = nullptr;
    explicit ThreadAwareness(DPI_AWARENESS_CONTEXT context) {
        if (set) before = set(context);
    }
    ~ThreadAwareness() {
        if (set && before) set(before);
    }
};

}  // namespace

TEST_F(SpyE2E, AtHighDpiTheSpyMeasuresInTheUnawareDialogsPixels) {
    GetDpiForSystemCall systemDpi = UserCall<GetDpiForSystemCall>("GetDpiForSystem");
    UINT dpi = systemDpi ? systemDpi() : 96;
    char expected[16] = "";
    if (GetEnvironmentVariableA("QUORVEL_EXPECT_DPI", expected, sizeof expected) && expected[0]) {
        ASSERT_EQ(dpi, (UINT)atoi(expected)) << "LogPixels did not take";
    } else if (dpi != 144) {
        GTEST_SKIP() << "the system runs at " << dpi << " DPI; spy_e2e.dpi_144 runs this at 144";
    }

    // The dialog and the library live on this thread, made unaware as a file
    // manager without a DPI manifest is.
    ThreadAwareness unaware(DPI_AWARENESS_CONTEXT_UNAWARE);
    ASSERT_NE(unaware.before, nullptr);
    auto make = [&] {
        HWND dialog = Custom(L"QvSpyDpi", 600, 220, L"Unaware");
        AddStandInControl(dialog, L"TButton", 10, 10, 80, 24, L"OK");
        AddStandInControl(dialog, L"TEdit", 10, 50, 200, 22, L"text");
        return dialog;
    };
    HWND dialog = make();
    Show(dialog);
    RECT screen;
    GetWindowRect(dialog, &screen);
    char resolution[16], awareResolution[16];
    ResolutionTextNow(resolution, sizeof resolution);
    {
        ThreadAwareness aware(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
        ResolutionTextNow(awareResolution, sizeof awareResolution);
    }
    // What this machine's Wine scales for a thread that is not DPI aware: the
    // screen's size (and windows of aware threads, not this dialog). Windows
    // also hands an aware thread the unaware dialog's rectangles scaled up;
    // Wine hands a per-monitor aware thread every window unscaled.
    ASSERT_STRNE(resolution, awareResolution) << "Wine did not scale the screen for an unaware thread";

    SpyRun list = RunSpy(L"list --window " + HandleArg(dialog));
    ASSERT_EQ(list.exitCode, 0u) << list.err;
    EXPECT_NE(list.out.find("  screen rectangle: left " + std::to_string(screen.left) + " top " +
                            std::to_string(screen.top) + " width " + std::to_string(screen.right - screen.left) +
                            " height " + std::to_string(screen.bottom - screen.top) + "\n"),
              std::string::npos)
        << list.out;
    EXPECT_NE(list.out.find("  client width 600: scale 604/532\n"), std::string::npos) << list.out;

    std::vector<std::wstring> lines = {L"AddDialog QvSpyDpi /W:-40 /H:10 /SAVE:15", L"AddControl TButton 1 /X:50 /W:20",
                                       L"AddControl TEdit 1 /Y:12 /W:-100"};
    SpyRun explain = RunSpy(L"explain \"" + DefinitionsFile(lines) + L"\" --window " + HandleArg(dialog));
    ASSERT_EQ(explain.exitCode, 0u) << explain.err;
    EXPECT_NE(explain.out.find("  client width 600: scale 604/532\n"), std::string::npos) << explain.out;
    EXPECT_NE(explain.out.find("] for " + std::string(resolution) + " (used while"), std::string::npos)
        << "formfit here sees the screen as " << resolution << "\n" << explain.out;

    // preview leaves the dialog where the library leaves its twin at a show.
    SpyRun preview = RunSpy(L"preview \"" + DefinitionsFile(lines) + L"\" --window " + HandleArg(dialog));
    ASSERT_EQ(preview.exitCode, 0u) << preview.out << preview.err;
    ActivateLines(lines);
    HWND shown = make();
    Show(shown);
    ExpectSameState(StateOf(dialog), StateOf(shown));
    ASSERT_TRUE(host.Unload());
}
