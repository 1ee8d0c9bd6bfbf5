// Position files that hold garbage or cannot be written: the dialog is still
// laid out, comes up on the primary screen with a size of its own, and
// nothing crashes.
#include "formfit_e2e_fixture.h"

namespace {

const wchar_t* const kScript[] = {L"AddDialog QvPos Remembered /SAVE:15", L"AddControl TButton 1 /X:30"};

class PositionFileFaults : public FormfitE2E {
protected:
    std::wstring Positions() const { return folder + L"\\quorvel_formfit.pos"; }

    // Loads and activates the library with the script. ModifyDialogs
    // returns with the hook in place.
    void Start() {
        std::wstring error;
        ASSERT_TRUE(host.Load(library, &error)) << Narrow(error);
        for (const wchar_t* line : kScript) {
            std::wstring text = line;
            size_t blank = text.find(L' ');
            ASSERT_TRUE(host.Call(text.substr(0, blank), text.substr(blank + 1)));
        }
        ASSERT_TRUE(host.Call(L"ModifyDialogs", L""));
        EXPECT_TRUE(host.messages.empty());
        StandInHost::Pump(20);
    }

    void Stop() {
        ASSERT_TRUE(host.Unload());
        ASSERT_TRUE(PumpUntil([&] { return !LibraryMapped(); }));
    }

    // One session of the file manager: load, activate, show the dialog
    // (which must be laid out and on the primary screen), move it, hide it,
    // unload. Answers where the dialog stood when it was hidden.
    RECT Session(const RECT& moveTo) {
        Start();
        HWND dialog = Custom(L"QvPos", 532, 200, L"Plain");
        HWND button = AddStandInControl(dialog, L"TButton", 10, 10, 80, 24, L"A");
        RECT buttonBefore = RectInParent(button);
        Show(dialog, 30);
        EXPECT_EQ(TextOf(dialog), L"Remembered");
        EXPECT_RECT(RectInParent(button), Offset(buttonBefore, 30, 0, 0, 0));
        ExpectOnPrimaryScreen(dialog);
        MoveWindow(dialog, moveTo.left, moveTo.top, moveTo.right - moveTo.left, moveTo.bottom - moveTo.top, TRUE);
        RECT hidden = WindowRect(dialog);
        Hide(dialog);
        DestroyWindow(dialog);
        Stop();
        return hidden;
    }

    // Left edge on the screen, right and bottom edges not past it, some of
    // the dialog on it, and a size of its own.
    static void ExpectOnPrimaryScreen(HWND dialog) {
        const LONG SW = GetSystemMetrics(SM_CXSCREEN), SH = GetSystemMetrics(SM_CYSCREEN);
        RECT r = WindowRect(dialog);
        SCOPED_TRACE(Describe(r));
        EXPECT_GE(r.left, 0);
        EXPECT_LE(r.right, SW);
        EXPECT_LE(r.bottom, SH);
        EXPECT_GT(r.bottom, 0);
        EXPECT_GT(r.right - r.left, 0);
        EXPECT_GT(r.bottom - r.top, 0);
    }

    // The names of the position sections (all but Common).
    std::vector<std::wstring> PositionSections() const {
        std::vector<wchar_t> names(4096, 0);
        GetPrivateProfileSectionNamesW(names.data(), (DWORD)names.size(), Positions().c_str());
        std::vector<std::wstring> sections;
        for (const wchar_t* p = names.data(); *p; p += lstrlenW(p) + 1)
            if (lstrcmpiW(p, L"Common") != 0) sections.push_back(p);
        return sections;
    }
};

const RECT kElsewhere = {200, 150, 200 + 600, 150 + 260};

TEST_F(PositionFileFaults, GarbageAndValuesOutOfRangeInEverySection) {
    struct Case {
        const char* name;
        const wchar_t* left;
        const wchar_t* top;
        const wchar_t* width;
        const wchar_t* height;
    } cases[] = {
        {"no numbers", L"abc", L"!!", L"x1", L"\"\""},
        {"empty values", L"", L"", L"", L""},
        {"minus one", L"-1", L"-1", L"-1", L"-1"},
        {"at the upper limit", L"2147483647", L"2147483647", L"2147483647", L"2147483647"},
        {"past the upper limit", L"99999999999", L"4294967295", L"4294967296", L"18446744073709551617"},
        {"at and past the lower limit", L"-2147483648", L"-2147483648", L"-2147483649", L"-99999999999"},
        {"negative", L"-5000", L"-5000", L"-300", L"-200"},
        {"zero size", L"100", L"100", L"0", L"0"},
        {"entirely above the screen", L"100", L"-900", L"400", L"300"},
        {"far right and below", L"5000", L"5000", L"400", L"300"},
        {"digits of other scripts", L"\xFF11\xFF12\xFF13", L"\x0661\x0662", L"\xFF14\xFF10\xFF10", L"\x0663\x0660\x0660"},
        {"numbers with tails", L"12abc", L"  34  ", L"+500px", L"0x190"},
    };
    // A first session writes the sections of the layout and of this
    // resolution; each case then overwrites every value in them.
    Session(kElsewhere);
    std::vector<std::wstring> sections = PositionSections();
    ASSERT_EQ(sections.size(), 2u) << ReadFileBytes(Positions());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::wstring& section : sections) {
            const wchar_t* s = section.c_str();
            WritePrivateProfileStringW(s, L"Left", c.left, Positions().c_str());
            WritePrivateProfileStringW(s, L"Top", c.top, Positions().c_str());
            WritePrivateProfileStringW(s, L"Width", c.width, Positions().c_str());
            WritePrivateProfileStringW(s, L"Height", c.height, Positions().c_str());
        }
        RECT hidden = Session(kElsewhere);
        // Whatever the file held, the position kept at the hide is the
        // dialog's own, and the next session brings it back.
        Start();
        HWND dialog = Custom(L"QvPos", 532, 200, L"Plain");
        Show(dialog, 30);
        EXPECT_RECT(WindowRect(dialog), hidden);
        DestroyWindow(dialog);
        Stop();
    }
}

TEST_F(PositionFileFaults, GarbageInTheCommonSettingsAndAFileThatIsNoIniFile) {
    const std::string files[] = {
        "[Common]\r\nScreenResDependent=yes\r\nRestoreFromLastRes=\r\nNoRestartToCreate=99999999999\r\n",
        "[Common\r\n=1\r\n[]\r\nLeft=5\r\n[[[\r\n",
        std::string("\xFF\xFE\x00\xD8[\x00", 6) + std::string(3000, '\x01'),
        std::string(70000, 'L') + "\r\n[Common]\r\nScreenResDependent=" + std::string(5000, '9') + "\r\n",
    };
    for (const std::string& bytes : files) {
        SCOPED_TRACE(bytes.substr(0, 40));
        ASSERT_TRUE(WriteFileBytes(Positions(), bytes));
        Session(kElsewhere);
        Start();
        HWND dialog = Custom(L"QvPos", 532, 200, L"Plain");
        Show(dialog, 30);
        ExpectOnPrimaryScreen(dialog);
        DestroyWindow(dialog);
        Stop();
    }
}

// A position file that cannot be written: nothing is remembered, and the
// dialog is laid out all the same.
TEST_F(PositionFileFaults, APositionFileThatCannotBeWritten) {
    // A read-only folder. Its read-only attribute does not keep files in it
    // from being created or written, neither on Windows (where it marks
    // folders of a special kind) nor under Wine (where it takes the folder's
    // Unix write bits, which a process run as root does not need); so only
    // the layout is checked here.
    ASSERT_TRUE(SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_READONLY));
    Session(kElsewhere);
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (GetFileAttributesW(Positions().c_str()) == INVALID_FILE_ATTRIBUTES) Session(kElsewhere);

    // A read-only file. Under Wine run as root the attribute alone does not
    // stop writes either, so the file is also held open without write
    // sharing, which stops them everywhere.
    std::string before = ReadFileBytes(Positions());
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(SetFileAttributesW(Positions().c_str(), FILE_ATTRIBUTE_READONLY));
    HANDLE held = CreateFileW(Positions().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const RECT moved = {300, 200, 300 + 500, 200 + 240};
    Session(moved);
    Session(moved);
    CloseHandle(held);
    SetFileAttributesW(Positions().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadFileBytes(Positions()), before) << "a read-only position file was written";

    // A folder where the file should be: nothing can be read or written.
    ASSERT_TRUE(DeleteFileW(Positions().c_str()));
    ASSERT_TRUE(CreateDirectoryW(Positions().c_str(), nullptr));
    Session(moved);
    Session(kElsewhere);
    EXPECT_TRUE(GetFileAttributesW(Positions().c_str()) & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace
