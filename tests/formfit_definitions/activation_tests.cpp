/*
 * Tests what activation does to the definition store and to position memory, and the helpers that
 * build the position path, read the module path and read the common settings. When no definitions
 * exist, activation installs a built-in copy/move layout. That layout is the two-entry standard
 * one, or the three-entry narrow one when a /NARROW token appears in any letter case. ExpectDef
 * compares each stored definition with a Def table entry and rebuilds the expected groups from
 * edits listed in order of addition. When definitions exist, activation keeps them, gives a layout
 * hash only to those whose flags hold save bits, and fills the position path and the screen
 * resolution. Activation then freezes the store.
 */
#include "store_fixture.h"

#include "../../formfit/position_memory.h"
#include <algorithm>
#include <vector>

namespace {

// One expected control edit: the class whose group must hold it, its index and its four offsets.
// ExpectDef always expects its text to be empty.
struct Edit {
    const char* className;
    LONG index, x, y, width, height;
};
// One expected definition. Fields missing from the table (y, height, flags, wait, hash, title)
// must be zero or empty. conditionCount is 0 or 1, because the one condition ExpectDef knows is
// checked by fixed values.
struct Def {
    LONG kind;
    const char* className;
    LONG x, width;
    int conditionCount;
    std::vector<Edit> edits;  // in order of addition
};

// Checks one stored definition against the table: groups by class in order
// of first appearance, edits by index within each group.
void ExpectDef(const DialogDef& def, const Def& want) {
    EXPECT_EQ(def.kind, want.kind);
    EXPECT_STREQ(def.className, want.className);
    EXPECT_EQ(def.x, want.x);
    // The built-in layouts set only kind, class, x, width, conditions and edits, so each other
    // field must still hold its zeroed state.
    EXPECT_EQ(def.y, 0);
    EXPECT_EQ(def.width, want.width);
    EXPECT_EQ(def.height, 0);
    EXPECT_EQ(def.flags, 0u);
    EXPECT_EQ(def.waitMs, 0);
    EXPECT_EQ(def.layoutHash, 0u);
    EXPECT_STREQ(def.title, L"");
    // ASSERT stops the check here, so conditions[0] is never compared when the count is wrong.
    ASSERT_EQ(def.conditionCount, want.conditionCount);
    if (want.conditionCount) {
        const DialogCondition& c = def.conditions[0];
        EXPECT_EQ(c.onParent, 0);
        EXPECT_EQ(c.index, 2);
        EXPECT_EQ(c.type, COND_VISIBLE);
        EXPECT_STREQ(c.className, "TButton");
    }
    // Classes are collected in order of first appearance. For kStandard[0] this gives {TButton,
    // TMyComboBox}, even though a TButton edit comes after the combo box.
    std::vector<std::string> classes;
    for (const Edit& e : want.edits) {
        bool known = false;
        for (const std::string& c : classes) known = known || c == e.className;
        if (!known) classes.push_back(e.className);
    }
    // The stored group count must equal the number of distinct classes, so an extra group or a
    // missing one fails.
    ASSERT_EQ(def.groupCount, (LONG)classes.size());
    for (size_t g = 0; g < classes.size(); ++g) {
        const ControlGroup& group = def.groups[g];
        SCOPED_TRACE(classes[g]);
        EXPECT_STREQ(group.className, classes[g].c_str());
        int n = 0;
        // The n-th stored edit of a group is compared with the n-th table edit of that class. For
        // kStandard[0] the TButton group must hold indices 3, 2, 4, 5, 6, 1 in that order.
        for (const Edit& e : want.edits) {
            if (classes[g] != e.className) continue;
            // Stops before reading past the stored edits when the group holds fewer than the table
            // lists.
            ASSERT_LT(n, group.editCount);
            const ControlEdit& got = group.edits[n++];
            EXPECT_EQ(got.index, e.index);
            EXPECT_EQ(got.x, e.x);
            EXPECT_EQ(got.y, e.y);
            EXPECT_EQ(got.width, e.width);
            EXPECT_EQ(got.height, e.height);
            EXPECT_STREQ(got.text, L"");
        }
        // After the walk, the stored count must equal the number matched, so surplus stored edits
        // fail too.
        EXPECT_EQ(group.editCount, n);
    }
}

// The layout expected without /NARROW: the copy/move definition carrying the TButton 2 visibility
// condition, then the pinned kind with no class and no condition. StoredDef(i) must match entry i.
const Def kStandard[] = {
    {DIALOG_COPYMOVE, "TInpComboDlg", 0, 0, 1,
     {{"TButton", 3, 20, -74, -20, 0}, {"TButton", 2, 113, 0, 0, 0}, {"TButton", 4, 113, 0, 0, 0},
      {"TButton", 5, 113, 0, 0, 0}, {"TButton", 6, 113, 0, 0, 0}, {"TMyComboBox", 1, 0, 0, -3, 0},
      {"TButton", 1, -3, 1, 0, 0}}},
    {DIALOG_COPYMOVE_PINNED, "", 0, 0, 0,
     {{"TButton", 2, 113, 0, 0, 0}, {"TButton", 4, 113, 0, 0, 0}, {"TButton", 5, 113, 0, 0, 0},
      {"TButton", 6, 113, 0, 0, 0}, {"TMyComboBox", 2, 0, 0, -3, 0}, {"TButton", 1, -3, 1, 0, 0}}},
};

// The layout expected with /NARROW: three definitions, with the post kind between the copy/move
// and pinned kinds. Only the first carries the condition.
const Def kNarrow[] = {
    {DIALOG_COPYMOVE, "TInpComboDlg", 58, -116, 1,
     {{"TButton", 3, -93, -74, -20, 0}, {"TButton", 2, 0, 0, 0, 0}, {"TButton", 1, -116, 1, 0, 0},
      {"TMyComboBox", 1, 0, 0, -116, 0}, {"TMyComboBox", 2, 0, 0, -114, 0},
      {"TMyCheckBox", 1, -111, 0, 0, 0}, {"TMyCheckBox", 3, 0, 0, -101, 0},
      {"TMyGroupBox", 1, 0, 0, -114, 0}}},
    {DIALOG_COPYMOVE_POST, "", 0, 0, 0,
     {{"TMyComboBox", 1, 0, 0, -114, 0}, {"TCheckBox", 1, 0, 0, -114, 0},
      {"TCheckBox", 2, 0, 0, -114, 0}, {"TCheckBox", 3, 0, 0, -114, 0}}},
    {DIALOG_COPYMOVE_PINNED, "", 58, -116, 0,
     {{"TMyComboBox", 2, 0, 0, -116, 0}, {"TMyComboBox", 1, 0, 0, -113, 0},
      {"TMyComboBox", 3, 0, 0, -113, 0}, {"TButton", 1, -116, 1, 0, 0},
      {"TMyGroupBox", 1, 0, 0, -113, 0}, {"TMyCheckBox", 1, -113, 0, 0, 0},
      {"TCheckBox", 1, 0, 0, -113, 0}, {"TCheckBox", 2, 0, 0, -113, 0},
      {"TCheckBox", 3, 0, 0, -113, 0}}},
};

}  // namespace

TEST_F(FormfitStore, WithoutDefinitionsModifyDialogsInstallsTheStandardCopyMoveLayout) {
    // None of these arguments is the narrow switch: one lacks the slash and the other is a longer
    // word.
    for (const wchar_t* args : {L"", L"NARROW", L"/NARROWER /WIDE"}) {
        SCOPED_TRACE(Narrow(args));
        // SetUp runs again for each argument, so every case starts from an empty, unfrozen store.
        SetUp();
        Run(Activate, args);
        EXPECT_EQ(DefinitionsFrozen(), 1);
        ASSERT_EQ(DefinitionCount(), 2);
        for (int i = 0; i < 2; ++i) ExpectDef(StoredDef(i), kStandard[i]);
        // The slot after the two installed definitions stays zeroed.
        EXPECT_EQ(StoredDef(2).kind, 0);
        EXPECT_EQ(StoredDef(2).groupCount, 0);
        // Position memory is not prepared for the built-in layout.
        EXPECT_STREQ(Settings().path, L"");
        EXPECT_STREQ(Settings().resolutionText, "");
    }
}

TEST_F(FormfitStore, WithoutDefinitionsTheNarrowSwitchInstallsTheNarrowLayout) {
    // The switch is matched in any letter case and in any token position.
    for (const wchar_t* args : {L"/NARROW", L"/narrow", L"extra /Narrow"}) {
        SCOPED_TRACE(Narrow(args));
        SetUp();
        Run(Activate, args);
        ASSERT_EQ(DefinitionCount(), 3);
        for (int i = 0; i < 3; ++i) ExpectDef(StoredDef(i), kNarrow[i]);
        EXPECT_EQ(FindDialogDefByKind(DIALOG_COPYMOVE_POST), 1);
        EXPECT_EQ(FindDialogDefByKind(DIALOG_COPYMOVE_PINNED), 2);
    }
}

TEST_F(FormfitStore, WithDefinitionsModifyDialogsCountsThemAndHashesOnlyThoseThatSave) {
    // Definitions 0 and 2 below share class and condition but differ in /SAVE value and x. Their
    // equal hashes at the end show that only the class and conditions enter the hash.
    Run(AddDialog, L"TMyDlg /SAVE:4");
    Run(AddCondition, L"TButton 2 /VISIBLE:1");
    Run(AddDialog, L"TOther /CENTER:1");
    // A nonzero value is planted so the test can tell a hash written as 0 from one left alone.
    StoredDef(1).layoutHash = 0x1234;  // overwritten with 0
    Run(AddDialog, L"TMyDlg /SAVE:1 /X:30");
    Run(AddCondition, L"TButton 2 /VISIBLE:1");
    // The save bits are tested in the flags word, not in the value that /SAVE brought.
    Run(AddDialog, L"TSaveless /SAVE:32");
    // A position file, if one were written, would lie beside this program.
    std::wstring besideUs = BinDir() + L"\\formfit_definitions_tests.pos";
    // The file is removed and the path cleared, so activation has to derive the path itself.
    DeleteFileW(besideUs.c_str());
    Settings().path[0] = 0;

    // With definitions present, /NARROW installs nothing; the count stays 4.
    Run(Activate, L"/NARROW");
    EXPECT_EQ(DefinitionCount(), 4);
    EXPECT_EQ(DefinitionsFrozen(), 1);
    EXPECT_EQ(StoredDef(0).groupCount, 0);  // /NARROW added nothing
    EXPECT_EQ(StoredDef(0).layoutHash, TextHash("TMyDlgTButton2VIS1", 0));
    EXPECT_EQ(StoredDef(1).layoutHash, 0u);
    EXPECT_EQ(StoredDef(2).layoutHash, StoredDef(0).layoutHash);
    EXPECT_EQ(StoredDef(3).layoutHash, 0u);
    EXPECT_EQ(std::wstring(Settings().path), besideUs);
    char resolution[32];
    // The expected text follows the same width-x-height format, for example "1920x1080".
    wsprintfA(resolution, "%dx%d", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_STREQ(Settings().resolutionText, resolution);
    EXPECT_EQ(Settings().screenWidth, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(Settings().screenHeight, GetSystemMetrics(SM_CYSCREEN));
    // Removes any position file the activation left beside the test program.
    DeleteFileW(besideUs.c_str());
}

TEST_F(FormfitStore, WithoutSaveBitsThePositionFileIsLeftAloneAndTheSettingsStayOn) {
    // 48 is FLAG_NOSCALE plus 32, and neither is a save bit. So activation writes no position file
    // and the common settings keep their defaults of 1.
    Run(AddDialog, L"TMyDlg /SAVE:48");
    std::wstring besideUs = BinDir() + L"\\formfit_definitions_tests.pos";
    DeleteFileW(besideUs.c_str());
    Run(Activate, L"");
    // INVALID_FILE_ATTRIBUTES means the file does not exist.
    EXPECT_EQ(GetFileAttributesW(besideUs.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(Settings().screenResDependent, 1);
    EXPECT_EQ(Settings().restoreFromLastRes, 1);
    EXPECT_EQ(Settings().noRestartToCreate, 1);
}

TEST(FormfitPositionPath, FromTheModulePath) {
    struct Case {
        const wchar_t* module;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\plugins\\quorvel_formfit.dll", L"C:\\plugins\\quorvel_formfit.pos"},
        {L"C:\\plug.ins\\quorvel_formfit.dll", L"C:\\plug.ins\\quorvel_formfit.pos"},
        {L"C:\\plugins\\quorvel.formfit.dll", L"C:\\plugins\\quorvel.formfit.pos"},
        {L"C:\\plugins\\quorvel_formfit", L"C:\\plugins\\quorvel_formfit.pos"},
        // A '.' only in a folder name does not start the extension.
        {L"C:\\plug.ins\\quorvel_formfit", L"C:\\plug.ins\\quorvel_formfit.pos"},
        {L"C:/plug.ins/quorvel_formfit", L"C:/plug.ins/quorvel_formfit.pos"},
    };
    for (const Case& c : cases) {
        wchar_t out[POSITION_PATH_CHARS];
        EXPECT_TRUE(PositionPathFromModulePath(c.module, out, POSITION_PATH_CHARS));
        EXPECT_STREQ(out, c.expected) << Narrow(c.module);
    }
    // The longest module path (259 characters) without extension still fits.
    std::wstring longest = L"C:\\" + std::wstring(256, L'x');
    wchar_t out[POSITION_PATH_CHARS];
    EXPECT_TRUE(PositionPathFromModulePath(longest.c_str(), out, POSITION_PATH_CHARS));
    EXPECT_EQ(std::wstring(out), longest + L".pos");
    wchar_t small[8];
    // "C:\abcd.pos" needs 11 characters plus a terminator, but the buffer holds 8. The call fails
    // and leaves an empty string instead of a cut path.
    EXPECT_FALSE(PositionPathFromModulePath(L"C:\\abcd.dll", small, 8));
    EXPECT_STREQ(small, L"");
}

// A module path that fills the buffer was cut: GetModuleFileNameW answers
// the buffer's size then, and a position file beside a cut path would be
// somebody else's.
TEST(FormfitPositionPath, ACutModulePathIsNoPath) {
    wchar_t whole[1024];
    DWORD length = GetModuleFileNameW(nullptr, whole, 1024);
    ASSERT_GT(length, 3u);
    ASSERT_LT(length, 1024u);
    // Exactly the path plus its terminator. The '?' filling shows what the call wrote.
    std::vector<wchar_t> out(length + 1, L'?');
    EXPECT_TRUE(ReadModulePath(nullptr, out.data(), static_cast<int>(length + 1)));
    EXPECT_STREQ(out.data(), whole);
    // Each size is at least one character too small for path and terminator, down to a single
    // character. Each must fail and leave out[0] set to the terminator.
    for (int chars : {static_cast<int>(length), static_cast<int>(length) - 1, 1}) {
        std::fill(out.begin(), out.end(), L'?');
        EXPECT_FALSE(ReadModulePath(nullptr, out.data(), chars)) << chars;
        EXPECT_EQ(out[0], L'\0') << chars;
    }
}

// A setting is on only when its key holds 1, and it defaults to 1 when the key is missing. Any
// other value, including 0, 2 or text, reads as off and stays in the file. The "-1 counts as
// missing" case shows -1 read as 1 and rewritten as "1". Its lowercase section and key still
// match, so its 0 is kept.
TEST_F(FormfitStore, CommonSettingsAreOnExactlyWhenTheirKeyHolds1AndMissingKeysAreWritten) {
    struct Case {
        const char* name;
        const char* file;  // content before the read
        BYTE screenResDependent, restoreFromLastRes, noRestartToCreate;
        const char* after[3];  // each key's text afterwards ("" = absent)
    } cases[] = {
        {"no file", nullptr, 1, 1, 1, {"1", "1", "1"}},
        {"all 0", "[Common]\r\nScreenResDependent=0\r\nRestoreFromLastRes=0\r\nNoRestartToCreate=0\r\n", 0, 0, 0,
         {"0", "0", "0"}},
        {"2, text, 1", "[Common]\r\nScreenResDependent=2\r\nRestoreFromLastRes=abc\r\nNoRestartToCreate=1\r\n", 0, 0,
         1, {"2", "abc", "1"}},
        {"-1 counts as missing", "[common]\r\nscreenresdependent=-1\r\nRestoreFromLastRes=0\r\n", 1, 0, 1,
         {"1", "0", "1"}},
        {"other sections only", "[ABC]\r\nLeft=1\r\n", 1, 1, 1, {"1", "1", "1"}},
    };
    std::wstring dir = MakeTempDir(L"common");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file, so keys written by one case cannot leak into the next.
        std::wstring path = dir + L"\\case" + std::to_wstring(n++) + L".pos";
        if (c.file) {
            ASSERT_TRUE(WriteFileBytes(path, c.file));
        }
        // The reset restores the default settings before each read, and the path is then pointed
        // at this case's file.
        ResetFormfit();
        lstrcpynW(Settings().path, path.c_str(), POSITION_PATH_CHARS);
        ReadCommonSettings();
        EXPECT_EQ(Settings().screenResDependent, c.screenResDependent);
        EXPECT_EQ(Settings().restoreFromLastRes, c.restoreFromLastRes);
        EXPECT_EQ(Settings().noRestartToCreate, c.noRestartToCreate);
        const wchar_t* keys[3] = {L"ScreenResDependent", L"RestoreFromLastRes", L"NoRestartToCreate"};
        for (int k = 0; k < 3; ++k) {
            wchar_t value[32];
            // The default "" lets an absent key read as empty.
            GetPrivateProfileStringW(L"Common", keys[k], L"", value, 32, path.c_str());
            EXPECT_EQ(Narrow(value), c.after[k]) << Narrow(keys[k]);
        }
    }
}
