// What formfit-spy answers to a script with lines of other commands, a
// missing file, a missing window, a bad command line and a refusal that
// formfit itself would send.
#include "../../formfit/layout.h"
#include "spy_fixture.h"

TEST_F(SpyE2E, ErrorsGiveTheirExitCodesAndFileLineTexts) {
    HWND dialog = Custom(L"QvSpyErrors", 300, 100, L"Plain");
    Show(dialog);
    HWND gone = Custom(L"QvSpyGone");
    std::wstring goneHandle = HandleArg(gone);
    DestroyWindow(gone);
    std::wstring target = L" --window " + HandleArg(dialog);
    std::wstring good = DefinitionsFile({L"AddDialog QvSpyErrors D1"}, L"good.qvs");
    std::wstring bad = DefinitionsFile({L"# a comment", L"", L"AddDialog QvSpyErrors D1", L"AddControll TButton 1 /X:5"},
                                       L"bad.qvs");
    std::wstring refused = DefinitionsFile({L"AddControl TButton 1 /X:5", L"AddDialog QvSpyErrors D1"}, L"refused.qvs");
    std::wstring missing = folder + L"\\missing.qvs";
    std::wstring image = folder + L"\\image.qvs";
    ASSERT_TRUE(WriteFileBytes(image, std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)));
    // Larger than any script: refused by its size before it is read. The
    // file is made long without writing its bytes.
    auto fileOfSize = [&](const wchar_t* name, LONGLONG size) {
        std::wstring path = folder + L"\\" + name;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        LARGE_INTEGER at;
        at.QuadPart = size;
        EXPECT_TRUE(SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file));
        CloseHandle(file);
        return path;
    };
    std::wstring huge = fileOfSize(L"huge.qvs", 700ll << 20), justOver = fileOfSize(L"over.qvs", (4ll << 20) + 1);
    // UTF-16 without a mark, mostly Chinese comments; a script with control
    // characters and half a character: read, with findings on their lines.
    std::wstring chinese = folder + L"\\chinese.qvs", stray = folder + L"\\stray.qvs";
    std::wstring chineseText = L"# \u8BF7\u4E0D\u8981\u5220\u9664\u8FD9\u4E9B\u884C\uFF0C\u5426\u5219\u5BF9\u8BDD"
                               L"\u6846\u5C06\u6062\u590D\u9ED8\u8BA4\u5E03\u5C40\r\nAddDialog QvSpyErrors\r\nModifyDialogs\r\n";
    std::wstring strayText = L"# \xDC00\r\nAddDialog QvSpyErrors\x01\x02\x03\x04\r\nModifyDialogs\r\n";
    std::string chineseBytes, strayBytes;
    for (wchar_t c : chineseText) chineseBytes += std::string{(char)(c & 0xFF), (char)(c >> 8)};
    for (wchar_t c : strayText) strayBytes += std::string{(char)(c & 0xFF), (char)(c >> 8)};
    ASSERT_TRUE(WriteFileBytes(chinese, chineseBytes) && WriteFileBytes(stray, strayBytes));
    std::wstring decimal = std::to_wstring((ULONG_PTR)dialog);
    const struct {
        std::wstring args;
        DWORD exitCode;
        std::string err;  // in standard error
    } cases[] = {
        // A line of another command is skipped, said only under -v.
        {L"explain \"" + bad + L"\"" + target, 0, ""},
        {L"explain -v \"" + bad + L"\"" + target, 0,
         Narrow(bad) + ":4: skipped: AddControll is not a formfit command (did you mean AddControl? formfit-spy check "
                       "lists such mistakes)"},
        {L"explain \"" + missing + L"\"" + target, 2, Narrow(missing) + ": no such file"},
        // A file that cannot be read, in words; the same for --ini and --pos.
        {L"check \"" + folder + L"\"", 2, Narrow(folder) + ": is a folder, not a file"},
        {L"check \"" + folder + L"\\*.none\"", 2, Narrow(folder) + "\\*.none: no file matches"},
        {L"check \"" + folder + L"\\*d.qvs\"", 2, "3 files match (bad.qvs, good.qvs, refused.qvs): name one"},
        {L"check \"" + folder + L"\\no folder\\x.qvs\"", 2, ": no such folder: " + Narrow(folder) + "\\no folder\\"},
        {L"check \"" + image + L"\"", 2,
         Narrow(image) + ": this is no text file: it holds NUL bytes, and read as UTF-16 or as 8-bit text none of its "
                         "lines begins with a command"},
        {L"check \"" + huge + L"\"", 2,
         Narrow(huge) + ": the file is 734003200 bytes long (700 MB), far more than any script (a start-up script is a "
                        "few kilobytes): formfit-spy reads files of up to 4 MB"},
        {L"explain \"" + justOver + L"\"" + target, 2, Narrow(justOver) + ": the file is 4194305 bytes long"},
        {L"explain \"" + good + L"\" --ini \"" + folder + L"\\missing.ini\"" + target, 2,
         Narrow(folder) + "\\missing.ini: no such file (given with --ini)"},
        {L"explain \"" + good + L"\" --pos \"" + folder + L"\"" + target, 2,
         Narrow(folder) + ": is a folder, not a file (given with --pos)"},
        {L"explain \"" + folder + L"\\g*.qvs\"" + target, 0, ""},
        {L"explain \"" + refused + L"\"" + target, 0,
         Narrow(refused) + ":1: No dialogs was defined! Please set one with AddDialog!"},
        {L"list --window " + goneHandle, 3, "formfit-spy: no window " + Narrow(goneHandle)},
        {L"explain \"" + good + L"\" --window " + goneHandle, 3, "formfit-spy: no window " + Narrow(goneHandle)},
        // Handles are hexadecimal; a decimal one is said to be read so.
        {L"list --window " + decimal, 3,
         "formfit-spy: no window 0x" + Narrow(decimal) + "; handles are read as hexadecimal: " + Narrow(decimal) +
             " is 0x" + Narrow(decimal) + "; the decimal number " + Narrow(decimal) + " would be " +
             Narrow(HandleArg(dialog)) + ", which is a window: give --window " + Narrow(HandleArg(dialog))},
        {L"list --window 12xy", 2, "formfit-spy: not a window handle: 12xy (hexadecimal, such as 0x1A2B)"},
        {L"explain \"" + good + L"\" --window 0xZZ", 2, "formfit-spy: not a window handle: 0xZZ"},
        {L"list --window", 2, "formfit-spy: --window needs a value"},
        {L"list --class QvSpyNoSuchClass", 3, "formfit-spy: no visible top-level window of class QvSpyNoSuchClass"},
        {L"list --class QvSpyGone", 3, "no visible top-level window of class QvSpyGone"},
        {L"explain" + target, 2, "formfit-spy: explain needs a script"},
        {L"watch" + target, 2, "formfit-spy: watch needs a script"},
        {L"watch \"" + good + L"\" --window " + goneHandle, 3, "formfit-spy: no window " + Narrow(goneHandle)},
        // The log is appended to; a folder or a missing folder cannot be.
        {L"watch \"" + good + L"\" --log \"" + folder + L"\"" + target, 2,
         Narrow(folder) + ": is a folder, not a file (given with --log)"},
        {L"watch \"" + good + L"\" --log \"" + folder + L"\\no folder\\watch.log\"" + target, 2,
         Narrow(folder) + "\\no folder\\watch.log: no such folder (given with --log)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.args));
        SpyRun run = RunSpy(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        if (c.err.empty()) {
            EXPECT_EQ(run.err, "");
        }
    }
    EXPECT_EQ(TextOf(dialog), L"Plain");

    // Files that are read, with what check finds in them.
    const struct {
        std::wstring file;
        DWORD exitCode;
        std::string out;  // in standard output
    } reads[] = {
        {chinese, 0, "2 formfit lines read, no findings\n"},
        {stray, 1,
         Narrow(stray) + ":1: the line holds <U+DC00> (half of a character, without its other half), which no script's "
                         "text holds and no one can see: an editor or a copy from another program put it there; "
                         "delete it\n" +
             Narrow(stray) + ":2: \"QvSpyErrors<U+0001><U+0002><U+0003><U+0004>\" holds <U+0001> (control character) and "
                             "<U+0002> (control character) and <U+0003> (control character) and <U+0004> (control "
                             "character), which cannot be seen: it is part of the class name, and no window's class has "
                             "it\n"},
    };
    for (const auto& c : reads) {
        SCOPED_TRACE(Narrow(c.file));
        SpyRun run = RunSpy(L"check \"" + c.file + L"\"");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

// explain and preview read a whole start-up script: the user's other lines,
// and the stand-in host's, are passed over; -v says so for each.
TEST_F(SpyE2E, ExplainAndPreviewReadAWholeStartUpScript) {
    HWND dialog = Custom(L"QvSpyWhole", 400, 150, L"Whole");
    AddStandInControl(dialog, L"TButton", 10, 10, 80, 24, L"Go");
    Show(dialog);
    std::wstring script = DefinitionsFile({L"# start-up", L"load quorvel_formfit.dll", L"dialog QvSpyWhole",
                                           L"AddDialog QvSpyWhole \"Whole script\"", L"AddControl TButton 1 /X:8",
                                           L"echo the definitions are in", L"ModifyDialogs", L"pump 100"},
                                          L"whole.qvs");
    std::string at = Narrow(script) + ":";
    std::wstring target = L" --window " + HandleArg(dialog);
    RECT before = RectInParent(Descendants(dialog)[0]);
    const struct {
        std::wstring args;
        std::string err;  // all of standard error
    } cases[] = {
        {L"explain \"" + script + L"\"" + target, ""},
        {L"explain \"" + script + L"\" -v" + target,
         at + "2: skipped: load is not a formfit command\n" + at + "3: skipped: dialog is not a formfit command\n" + at +
             "6: skipped: echo is not a formfit command\n" + at + "8: skipped: pump is not a formfit command\n"},
        {L"preview \"" + script + L"\"" + target, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.args));
        SpyRun run = RunSpy(c.args);
        EXPECT_EQ(run.exitCode, 0u) << run.out << run.err;
        EXPECT_EQ(run.FirstLine(), "definition 1 applies");
        EXPECT_NE(run.out.find("  line 4: AddDialog QvSpyWhole \"Whole script\"\n"), std::string::npos) << run.out;
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(TextOf(dialog), L"Whole script");
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_RECT(RectInParent(Descendants(dialog)[0]), Offset(before, Scaled(ScaledReferenceFor(client.right), 8), 0, 0, 0));
}
