// Restore and save of dialog positions on real windows, with a position file
// of their own in a fresh folder for every test.
#include <gtest/gtest.h>
#include <windows.h>

#include <new>
#include <string>

#include "formfit_access.h"
#include "../../formfit/position_memory.h"
#include "test_support.h"

namespace {

const LONG kMissing = -99999;

struct Rect4 {
    LONG left, top, width, height;
    bool operator==(const Rect4& o) const {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
};

std::ostream& operator<<(std::ostream& out, const Rect4& r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << ")";
}

const wchar_t kWindowClass[] = L"FormfitPositionTestWindow";
int g_positionCalls = 0;  // every MoveWindow or SetWindowPos reaches WM_WINDOWPOSCHANGING

LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_WINDOWPOSCHANGING) ++g_positionCalls;
    return DefWindowProcW(window, message, wParam, lParam);
}

class FormfitPosition : public ::testing::Test {
protected:
    std::wstring path;
    std::vector<HWND> windows;

    void SetUp() override {
        ResetFormfit();
        path = MakeTempDir(L"position") + L"\\quorvel_formfit.pos";
        lstrcpynW(Settings().path, path.c_str(), POSITION_PATH_CHARS);
        ResolutionTextNow(Settings().resolutionText, RESOLUTION_TEXT_BYTES);
        WNDCLASSW wc = {};
        wc.lpfnWndProc = TestWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kWindowClass;
        RegisterClassW(&wc);
    }
    void TearDown() override {
        for (HWND w : windows)
            if (IsWindow(w)) DestroyWindow(w);
    }

    HWND MakeWindow(const Rect4& r) {
        HWND w = CreateWindowExW(0, kWindowClass, L"dialog", WS_POPUP, r.left, r.top, r.width, r.height, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        EXPECT_TRUE(w);
        windows.push_back(w);
        EXPECT_EQ(Placement(w), r) << "the window was not created where asked";
        g_positionCalls = 0;
        return w;
    }
    static Rect4 Placement(HWND w) {
        RECT r = {};
        GetWindowRect(w, &r);
        return {r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
    static void MoveTo(HWND w, const Rect4& r) {
        MoveWindow(w, r.left, r.top, r.width, r.height, TRUE);
        g_positionCalls = 0;
    }
    // A definition of class "TPosDlg" with one condition, hashed as
    // activation hashes it.
    static DialogDef& PositionDef(int slot, DWORD flags) {
        DialogDef& def = StoredDef(slot);
        lstrcpynA(def.className, "TPosDlg", CLASS_NAME_BYTES);
        def.conditionCount = 1;
        def.conditions[0].index = 2;
        def.conditions[0].type = COND_VISIBLE;
        lstrcpynA(def.conditions[0].className, "TButton", CLASS_NAME_BYTES);
        def.flags = flags;
        def.layoutHash = (flags & FLAG_SAVE_MASK) ? ComputeLayoutHash(def) : 0;
        return def;
    }
    static std::wstring Section(DWORD hash) {
        wchar_t name[16];
        wsprintfW(name, L"%X", hash);
        return name;
    }
    static std::wstring ResolutionSection(const DialogDef& def) {
        return Section(TextHash(Settings().resolutionText, def.layoutHash));
    }
    Rect4 Stored(const std::wstring& section) const {
        auto read = [&](const wchar_t* key) {
            return (LONG)GetPrivateProfileIntW(section.c_str(), key, kMissing, path.c_str());
        };
        return {read(L"Left"), read(L"Top"), read(L"Width"), read(L"Height")};
    }
    // Writes the four keys as they stand, as a hand-edited file may hold
    // them (far-out values included: no rectangle is made of them).
    void Store(const std::wstring& section, const Rect4& r) {
        const LONG values[4] = {r.left, r.top, r.width, r.height};
        const wchar_t* const keys[4] = {L"Left", L"Top", L"Width", L"Height"};
        for (int i = 0; i < 4; ++i)
            WritePrivateProfileStringW(section.c_str(), keys[i], std::to_wstring(values[i]).c_str(), path.c_str());
    }
    bool FileExists() const { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
};

const Rect4 kMissingRect = {kMissing, kMissing, kMissing, kMissing};
const Rect4 kStart = {100, 120, 400, 300};
const Rect4 kMoved = {200, 50, 500, 350};

TEST_F(FormfitPosition, FirstShowWritesTheLayoutSectionAndLeavesTheWindowWhereItIs) {
    Settings().screenResDependent = 0;
    const DialogDef& def = PositionDef(0, 15);
    HWND w = MakeWindow(kStart);
    RestoreDialogPosition(w, def);
    EXPECT_EQ(g_positionCalls, 0);  // an unchanged rectangle is not moved
    EXPECT_EQ(Placement(w), kStart);
    std::string expected = "[" + Narrow(Section(def.layoutHash)) +
                           "]\r\nLeft=100\r\nTop=120\r\nWidth=400\r\nHeight=300\r\n";
    EXPECT_EQ(ReadFileBytes(path), expected);
    EXPECT_EQ((DWORD)(ULONG_PTR)GetPropW(w, L"HASH"), def.layoutHash);
    EXPECT_EQ(GetPropW(w, L"DHASH"), nullptr);
}

TEST_F(FormfitPosition, HideSavesAndTheNextShowRestores) {
    for (BYTE perResolution : {0, 1}) {
        SCOPED_TRACE(perResolution ? "per resolution" : "one section");
        SetUp();
        Settings().screenResDependent = perResolution;
        const DialogDef& def = PositionDef(0, 15);
        HWND first = MakeWindow(kStart);
        RestoreDialogPosition(first, def);
        if (perResolution) {
            EXPECT_EQ(Stored(ResolutionSection(def)), kStart);  // seeded from the layout section
            EXPECT_EQ((DWORD)(ULONG_PTR)GetPropW(first, L"DHASH"), TextHash(Settings().resolutionText, def.layoutHash));
        }
        MoveTo(first, kMoved);  // the user moves and resizes it, then closes it
        SaveDialogPosition(first);
        EXPECT_EQ(Stored(Section(def.layoutHash)), kMoved);
        if (perResolution) {
            EXPECT_EQ(Stored(ResolutionSection(def)), kMoved);
        }

        HWND second = MakeWindow(kStart);
        RestoreDialogPosition(second, def);
        EXPECT_EQ(Placement(second), kMoved);
    }
}

TEST_F(FormfitPosition, TheSaveBitsChooseWhatIsRestored) {
    struct Case {
        DWORD flags;
        Rect4 expected;
    } cases[] = {
        {FLAG_SAVE_LEFT, {200, 120, 400, 300}},
        {FLAG_SAVE_TOP, {100, 50, 400, 300}},
        {FLAG_SAVE_WIDTH | FLAG_SAVE_HEIGHT, {100, 120, 500, 350}},
        {FLAG_SAVE_MASK | FLAG_NOSCALE, kMoved},
    };
    Settings().screenResDependent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const DialogDef& def = PositionDef(0, c.flags);
        Store(Section(def.layoutHash), kMoved);
        HWND w = MakeWindow(kStart);
        RestoreDialogPosition(w, def);
        EXPECT_EQ(Placement(w), c.expected);
    }
}

TEST_F(FormfitPosition, RestoredDialogsAreKeptOnThePrimaryScreen) {
    const LONG SW = GetSystemMetrics(SM_CXSCREEN), SH = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        const char* name;
        DWORD flags;
        Rect4 window, stored, expected;
    } cases[] = {
        {"past the right edge", 15, kStart, {SW - 280, 10, 500, 300}, {SW - 500, 10, 500, 300}},
        {"wider than the screen", 15, kStart, {SW - 280, 10, SW + 220, 300}, {0, 10, SW, 300}},
        {"left of the screen", 15, kStart, {-30, 10, 400, 300}, {0, 10, 400, 300}},
        {"above the screen: kept", 15, kStart, {10, -30, 400, 300}, {10, -30, 400, 300}},
        {"past the bottom", 15, kStart, {10, SH - 100, 400, 300}, {10, SH - 300, 400, 300}},
        {"taller than the screen", 15, kStart, {10, 10, 400, SH + 50}, {10, 0, 400, SH}},
        {"left and too wide", 15, kStart, {-30, 10, SW + 100, 300}, {0, 10, SW, 300}},
        {"values far out", 15, kStart, {2000000000, 10, 2000000000, 300}, {0, 10, SW, 300}},
        {"window itself off screen, width restored", FLAG_SAVE_WIDTH, {-50, 120, 400, 300}, {0, 0, 420, 0},
         {0, 120, 420, 300}},
    };
    Settings().screenResDependent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DialogDef& def = PositionDef(0, c.flags);
        Store(Section(def.layoutHash), c.stored);
        HWND w = MakeWindow(c.window);
        RestoreDialogPosition(w, def);
        EXPECT_EQ(Placement(w), c.expected);
    }
}

TEST_F(FormfitPosition, DefinitionsWithoutSaveBitsAndWindowsNeverRestoredLeaveTheFileAlone) {
    const DialogDef& def = PositionDef(0, FLAG_NOSCALE | FLAG_CENTER_H);
    HWND w = MakeWindow({-50, 120, 400, 300});
    RestoreDialogPosition(w, def);
    EXPECT_EQ(Placement(w), (Rect4{-50, 120, 400, 300}));  // not even clamped
    EXPECT_EQ(GetPropW(w, L"HASH"), nullptr);
    EXPECT_EQ(GetPropW(w, L"DHASH"), nullptr);
    SaveDialogPosition(w);
    SaveDialogPosition(GetDesktopWindow());
    EXPECT_FALSE(FileExists());
}

TEST_F(FormfitPosition, EachResolutionKeepsItsOwnRectangleWhileTheLayoutSectionFollowsTheLastSave) {
    const Rect4 kThird = {300, 60, 420, 320};
    for (BYTE fromLast : {1, 0}) {
        SCOPED_TRACE(fromLast ? "RestoreFromLastRes on" : "RestoreFromLastRes off");
        SetUp();
        Settings().restoreFromLastRes = fromLast;
        Settings().noRestartToCreate = 0;  // the resolution text is ours to change
        const DialogDef& def = PositionDef(0, 15);
        const std::wstring layout = Section(def.layoutHash);

        HWND w = MakeWindow(kStart);
        RestoreDialogPosition(w, def);
        const std::wstring first = ResolutionSection(def);
        EXPECT_EQ(Stored(first), fromLast ? kStart : kMissingRect);
        MoveTo(w, kMoved);
        SaveDialogPosition(w);
        EXPECT_EQ(Stored(first), kMoved);

        // Another resolution, first show there.
        lstrcpynA(Settings().resolutionText, "800x600", RESOLUTION_TEXT_BYTES);
        const std::wstring second = ResolutionSection(def);
        ASSERT_NE(first, second);
        w = MakeWindow(kStart);
        RestoreDialogPosition(w, def);
        EXPECT_EQ(Placement(w), fromLast ? kMoved : kStart);
        EXPECT_EQ(Stored(second), fromLast ? kMoved : kMissingRect);
        MoveTo(w, kThird);
        SaveDialogPosition(w);
        EXPECT_EQ(Stored(second), kThird);
        EXPECT_EQ(Stored(layout), kThird);
        EXPECT_EQ(Stored(first), kMoved);

        // Back at the first resolution: its own rectangle comes back.
        ResolutionTextNow(Settings().resolutionText, RESOLUTION_TEXT_BYTES);
        w = MakeWindow(kStart);
        RestoreDialogPosition(w, def);
        EXPECT_EQ(Placement(w), kMoved);
    }
}

TEST_F(FormfitPosition, AScreenSizeChangeIsNoticedOnlyWithNoRestartToCreate) {
    for (BYTE noRestart : {1, 0}) {
        SCOPED_TRACE(noRestart ? "NoRestartToCreate on" : "NoRestartToCreate off");
        SetUp();
        Settings().noRestartToCreate = noRestart;
        // Activation happened at another screen size.
        lstrcpynA(Settings().resolutionText, "800x600", RESOLUTION_TEXT_BYTES);
        Settings().screenWidth = 800;
        Settings().screenHeight = 600;
        char current[RESOLUTION_TEXT_BYTES];
        wsprintfA(current, "%dx%d", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));

        const DialogDef& def = PositionDef(0, 15);
        HWND w = MakeWindow(kStart);
        RestoreDialogPosition(w, def);
        EXPECT_STREQ(Settings().resolutionText, noRestart ? current : "800x600");
        EXPECT_EQ(Settings().screenWidth, noRestart ? GetSystemMetrics(SM_CXSCREEN) : 800);
        EXPECT_EQ(Settings().screenHeight, noRestart ? GetSystemMetrics(SM_CYSCREEN) : 600);
        EXPECT_EQ((DWORD)(ULONG_PTR)GetPropW(w, L"DHASH"), TextHash(noRestart ? current : "800x600", def.layoutHash));
        EXPECT_FALSE(CheckResolutionChange());  // nothing changed since
    }
}

TEST_F(FormfitPosition, DefinitionsWithTheSameClassAndConditionsShareOneSection) {
    Settings().screenResDependent = 0;
    DialogDef& a = PositionDef(0, 15);
    a.x = 30;
    DialogDef& b = PositionDef(1, FLAG_SAVE_LEFT | FLAG_SAVE_TOP);
    b.width = -40;
    b.groupCount = 1;
    lstrcpynA(b.groups[0].className, "TButton", CLASS_NAME_BYTES);
    b.groups[0].editCount = 1;
    b.groups[0].edits[0].index = 1;
    lstrcpyW(b.title, L"Other caption");
    ASSERT_EQ(a.layoutHash, b.layoutHash);

    HWND w = MakeWindow(kStart);
    RestoreDialogPosition(w, a);
    MoveTo(w, kMoved);
    SaveDialogPosition(w);
    HWND other = MakeWindow(kStart);
    RestoreDialogPosition(other, b);
    EXPECT_EQ(Placement(other), (Rect4{kMoved.left, kMoved.top, kStart.width, kStart.height}));
}

TEST_F(FormfitPosition, ADialogRestoredFromSection0IsAlsoSavedAtItsHide) {
    Settings().screenResDependent = 0;
    DialogDef& def = StoredDef(0);
    def.kind = DIALOG_COPYMOVE_PINNED;  // no class, no conditions: an empty layout text
    def.flags = 15;
    def.layoutHash = ComputeLayoutHash(def);
    ASSERT_EQ(def.layoutHash, 0u);

    HWND w = MakeWindow(kStart);
    RestoreDialogPosition(w, def);
    EXPECT_EQ(Stored(L"0"), kStart);
    EXPECT_EQ(GetPropW(w, L"HASH"), nullptr);  // HASH keeps its value, 0
    MoveTo(w, kMoved);
    SaveDialogPosition(w);
    EXPECT_EQ(Stored(L"0"), kMoved);
}

TEST_F(FormfitPosition, ARestoreAfterTheDialogIsGoneDoesNothing) {
    const DialogDef& def = PositionDef(0, 15);
    Store(Section(def.layoutHash), kMoved);
    std::string before = ReadFileBytes(path);
    Settings().screenWidth = 800;  // a screen size change is pending
    HWND w = MakeWindow(kStart);
    DestroyWindow(w);
    RestoreDialogPosition(w, def);
    EXPECT_EQ(ReadFileBytes(path), before);  // no resolution section seeded either
    EXPECT_EQ(Settings().screenWidth, 800);
}

}  // namespace
