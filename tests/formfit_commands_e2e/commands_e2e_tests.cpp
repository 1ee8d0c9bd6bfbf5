// The commands as a script sees them: the built library, copied into a folder
// of its own, loaded by the stand-in host. What the user sees is the messages
// and the position file beside the library.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "filemanager.h"
#include "standin_host.h"
#include "test_support.h"
#include "formfit_refusals.h"

namespace {


const char kCommonWritten[] =
    "[Common]\r\nScreenResDependent=1\r\nRestoreFromLastRes=1\r\nNoRestartToCreate=1\r\n";

struct Line {
    const wchar_t* command;
    std::wstring args;
    int times;
};

class FormfitCommandsE2E : public ::testing::Test {
protected:
    StandInHost host;
    std::wstring folder;
    std::wstring library;

    void SetUp() override { UseFolder(MakeTempDir(L"formfit_commands")); }

    void UseFolder(const std::wstring& dir) {
        folder = dir;
        library = CopyFileTo(BinFile(L"quorvel_formfit.dll"), folder);
        ASSERT_FALSE(library.empty());
    }
    void Load() {
        host.MainWindow();
        std::wstring error;
        ASSERT_TRUE(host.Load(library, &error)) << Narrow(error);
    }
    void Run(const std::vector<Line>& lines) { RunOn(host, lines); }
    // Runs the script lines on `on`, each line `times` times. Every command
    // returns 0 and writes nothing into the result buffer.
    static void RunOn(StandInHost& on, const std::vector<Line>& lines) {
        bool activated = false;
        for (const Line& line : lines)
            for (int i = 0; i < line.times; ++i) {
                wchar_t buffer[16] = L"untouched";
                ASSERT_EQ(on.CallRaw(line.command, line.args.c_str(), buffer, 16), 0) << Narrow(line.command);
                EXPECT_STREQ(buffer, L"untouched");
                activated = activated || lstrcmpW(line.command, L"ModifyDialogs") == 0;
            }
        // The watcher starts on a thread of its own; let it settle before
        // the library may be unloaded.
        if (activated) StandInHost::Pump(200);
    }
    std::wstring PositionFile() const { return folder + L"\\quorvel_formfit.pos"; }
    bool Exists(const std::wstring& path) const { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
};

TEST_F(FormfitCommandsE2E, TheLibraryRegistersItsFourCommands) {
    Load();
    ASSERT_EQ(host.routines.size(), 4u);
    const wchar_t* names[] = {L"ModifyDialogs", L"AddControl", L"AddDialog", L"AddCondition"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(host.routines[i].name, names[i]);
        EXPECT_EQ(host.routines[i].flags, 0u);
    }
    EXPECT_EQ(host.InitResult(), 1);  // what the stand-in answers to a registration
}

TEST_F(FormfitCommandsE2E, Refusals) {
    struct Case {
        const char* name;
        std::vector<Line> script;
        std::vector<std::wstring> messages;
    };
    std::vector<Line> fifteenGroups = {{L"AddDialog", L"TMyDlg", 1}};
    for (int g = 0; g < 15; ++g) fifteenGroups.push_back({L"AddControl", L"TClass" + std::to_wstring(g) + L" 1", 1});
    fifteenGroups.push_back({L"AddControl", L"TClass0 2 /X:5", 1});
    std::vector<Line> thirtyOneEdits = {{L"AddDialog", L"TMyDlg", 1}};
    for (int e = 1; e <= 31; ++e) thirtyOneEdits.push_back({L"AddControl", L"TButton " + std::to_wstring(e), 1});
    thirtyOneEdits.push_back({L"AddControl", L"TEdit 1", 1});

    const Case cases[] = {
        {"no dialog yet",
         {{L"AddControl", L"TButton 1 /X:4", 1}, {L"AddCondition", L"TButton 1 /EXISTS:1", 1}},
         {kNoDialog, kNoDialog}},
        {"33 dialogs", {{L"AddDialog", L"TMyDlg", 33}, {L"AddControl", L"TButton 1", 1}}, {kMaxDialogs}},
        {"15 groups", fifteenGroups, {kMaxControls}},
        {"31 edits", thirtyOneEdits, {kMaxControls}},
        {"4 conditions", {{L"AddDialog", L"TMyDlg", 1}, {L"AddCondition", L"TButton 1 /EXISTS:1", 4}},
         {kMaxConditions}},
        {"typeless conditions take no slot",
         {{L"AddDialog", L"TMyDlg", 1}, {L"AddCondition", L"TButton 1 /PARENT", 5},
          {L"AddCondition", L"TButton 1 /EXISTS:1", 3}},
         {}},
        {"silent after activation",
         {{L"ModifyDialogs", L"", 1}, {L"AddDialog", L"TMyDlg", 40}, {L"AddControl", L"TButton 1", 40},
          {L"AddCondition", L"TButton 1 /EXISTS:1", 5}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInHost fresh;  // a fresh library for each script
        fresh.MainWindow();
        ASSERT_TRUE(fresh.Load(library));
        RunOn(fresh, c.script);
        std::vector<std::wstring> texts;
        for (const auto& m : fresh.messages) {
            EXPECT_EQ(m.kind, (DWORD)HOST_MESSAGE_ERROR);
            texts.push_back(m.text);
        }
        EXPECT_EQ(texts, c.messages);
    }
}

TEST_F(FormfitCommandsE2E, APositionFileIsCreatedBesideTheLibraryOnlyWhenADefinitionSaves) {
    struct Case {
        const char* name;
        std::vector<Line> script;
        bool created;
    } cases[] = {
        {"built-in layout", {{L"ModifyDialogs", L"", 1}}, false},
        {"built-in narrow layout", {{L"ModifyDialogs", L"/NARROW", 1}}, false},
        {"no save bit",
         {{L"AddDialog", L"TMyDlg /X:5 /SAVE:16 /CENTER:3", 1}, {L"ModifyDialogs", L"", 1}},
         false},
        {"one saves",
         {{L"AddDialog", L"TMyDlg", 1}, {L"AddDialog", L"TOther /SAVE:8", 1}, {L"ModifyDialogs", L"", 1}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseFolder(MakeTempDir(L"formfit_commands"));
        StandInHost fresh;
        fresh.MainWindow();
        ASSERT_TRUE(fresh.Load(library));
        RunOn(fresh, c.script);
        EXPECT_TRUE(fresh.messages.empty());
        if (c.created) {
            EXPECT_EQ(ReadFileBytes(PositionFile()), kCommonWritten);
        } else {
            EXPECT_FALSE(Exists(PositionFile()));
        }
    }
}

TEST_F(FormfitCommandsE2E, ExistingSettingsAreKeptAndOnlyMissingOrMinusOneKeysWritten) {
    ASSERT_TRUE(WriteFileBytes(PositionFile(), "[Common]\r\nScreenResDependent=0\r\nRestoreFromLastRes=-1\r\n"));
    Load();
    Run({{L"AddDialog", L"TMyDlg /SAVE:1", 1}, {L"ModifyDialogs", L"", 1}});
    EXPECT_EQ(ReadFileBytes(PositionFile()),
              "[Common]\r\nScreenResDependent=0\r\nRestoreFromLastRes=1\r\nNoRestartToCreate=1\r\n");
}

TEST_F(FormfitCommandsE2E, APointInAFolderNameDoesNotCutThePositionFilePath) {
    std::wstring dotted = MakeTempDir(L"formfit_commands") + L"\\plug.ins";
    ASSERT_TRUE(CreateDirectoryW(dotted.c_str(), nullptr));
    UseFolder(dotted);
    Load();
    Run({{L"AddDialog", L"TMyDlg /SAVE:1", 1}, {L"ModifyDialogs", L"", 1}});
    EXPECT_EQ(ReadFileBytes(dotted + L"\\quorvel_formfit.pos"), kCommonWritten);
}

TEST_F(FormfitCommandsE2E, ALibraryFileWithoutExtensionGetsItsWholeNameFollowedByPos) {
    std::wstring bare = folder + L"\\quorvel_formfit";
    ASSERT_TRUE(MoveFileW(library.c_str(), bare.c_str()));
    library = bare + L".";  // a trailing point keeps the loader from adding ".dll"
    Load();
    wchar_t loaded[MAX_PATH] = {};
    GetModuleFileNameW(host.Module(), loaded, MAX_PATH);
    ASSERT_EQ(std::wstring(loaded).find(L'.', std::wstring(loaded).find_last_of(L'\\')), std::wstring::npos)
        << "the loader reports a name with extension: " << Narrow(loaded);
    Run({{L"AddDialog", L"TMyDlg /SAVE:1", 1}, {L"ModifyDialogs", L"", 1}});
    EXPECT_EQ(ReadFileBytes(bare + L".pos"), kCommonWritten);
}

// The whole path a user sees: a dialog shown, moved, closed and shown again
// comes back where it was closed.
TEST_F(FormfitCommandsE2E, ADialogComesBackWhereItWasClosed) {
    Load();
    Run({{L"AddDialog", L"TPosMemDlg /SAVE:15", 1}, {L"ModifyDialogs", L"", 1}});
    HWND owner = host.MainWindow();
    std::vector<HWND> made;
    auto section = [&](const wchar_t* key) {
        // The only section besides Common is the dialog's layout (and resolution) section.
        wchar_t names[512] = {};
        GetPrivateProfileSectionNamesW(names, 512, PositionFile().c_str());
        for (const wchar_t* p = names; *p; p += lstrlenW(p) + 1) {
            if (lstrcmpiW(p, L"Common") == 0) continue;
            return (int)GetPrivateProfileIntW(p, key, -99999, PositionFile().c_str());
        }
        return -99999;
    };
    // The watcher hooks from a thread of its own: show dialogs until one is seen.
    HWND dialog = nullptr;
    for (int attempt = 0; attempt < 250 && section(L"Left") == -99999; ++attempt) {
        dialog = CreateCustomDialog(L"TPosMemDlg", owner, 300, 200, L"Dialog");
        made.push_back(dialog);
        ShowWindow(dialog, SW_SHOWNOACTIVATE);
        StandInHost::Pump(20);
    }
    ASSERT_NE(section(L"Left"), -99999) << "the watcher never saw the dialog";
    RECT shown;
    GetWindowRect(dialog, &shown);
    MoveWindow(dialog, shown.left + 37, shown.top + 21, 333, 244, TRUE);
    ShowWindow(dialog, SW_HIDE);
    StandInHost::Pump(20);
    EXPECT_EQ(section(L"Left"), shown.left + 37);
    EXPECT_EQ(section(L"Width"), 333);

    HWND again = CreateCustomDialog(L"TPosMemDlg", owner, 300, 200, L"Dialog");
    made.push_back(again);
    ShowWindow(again, SW_SHOWNOACTIVATE);
    StandInHost::Pump(20);
    RECT restored;
    GetWindowRect(again, &restored);
    EXPECT_EQ(restored.left, shown.left + 37);
    EXPECT_EQ(restored.top, shown.top + 21);
    EXPECT_EQ(restored.right - restored.left, 333);
    EXPECT_EQ(restored.bottom - restored.top, 244);
    for (HWND w : made) DestroyWindow(w);
}

}  // namespace
