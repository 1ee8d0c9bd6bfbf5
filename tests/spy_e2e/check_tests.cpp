// formfit-spy check: each kind of mistake in a start-up script gives its
// finding on its line, a script without mistakes gives none, and the switches
// the checker calls read are those formfit's own commands act on.
#include <string.h>

#include "../../formfit/definitions.h"
#include "host_side.h"
#include "script_check.h"
#include "spy_fixture.h"

namespace {

struct Expected {
    int line;
    const char* text;  // a part of the finding
};

std::wstring ScriptText(const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (const std::wstring& line : lines) text += line + L"\r\n";
    return text;
}

std::string Dump(const std::vector<Finding>& findings) {
    std::string out;
    for (const Finding& f : findings) out += std::to_string(f.line) + ": " + Narrow(f.text) + "\n";
    return out;
}

const wchar_t kLong[] = L"AddControl TMyComboBox 1 \"A longer replacement text for a list box\" /X:5 /W:-20";

}  // namespace

TEST(SpyCheck, EachMistakeGivesItsFindingOnItsLine) {
    // Each script ends with ModifyDialogs unless it is about that line.
    const struct {
        std::vector<std::wstring> lines;
        std::vector<Expected> findings;  // all of them, in order
    } cases[] = {
        // Switches the command does not read, or not in that letter case.
        {{L"AddDialog TFindDlg /WIDTH:60 /x:30", L"ModifyDialogs"},
         {{1, "AddDialog does not read the switch /WIDTH:60 (did you mean /W:60?); it reads /X:n /Y:n /W:n /H:n "
              "/SAVE:n /CENTER:n /WAIT:ms /NOSCALE"},
          {1, "AddDialog reads /X:n only in upper case: /x:30 is not read; write /X:30"}}},
        {{L"AddDialog TFindDlg", L"AddControl TButton 1 /h:5 /Y:+4 /QUEUEBTN /CENTER:1", L"ModifyDialogs"},
         {{2, "AddControl reads /H:n only in upper case: /h:5 is not read; write /H:5"},
          {2, "AddControl does not read the switch /CENTER:1; it reads /X:n /Y:n /W:n /H:n /QUEUEBTN"}}},
        {{L"AddDialog TFindDlg", L"AddCondition TButton 1 /VISIBEL:1", L"ModifyDialogs"},
         {{2, "AddCondition does not read the switch /VISIBEL:1 (did you mean /VISIBLE:1?)"},
          {2, "AddCondition stores no condition without /VISIBLE:n, /EXISTS:n or /TEXT"}}},
        {{L"AddDialog TFindDlg /SAVE /NOSCALE:1 /noscale /save:3", L"AddCondition TEdit 1 x /TEXT:1 /Exists:1",
          L"ModifyDialogs /NARROW:1"},
         {{1, "AddDialog reads /SAVE only with a value, such as /SAVE:1: /SAVE is not read"},
          {1, "AddDialog reads /NOSCALE without a value: /NOSCALE:1 is not read; write /NOSCALE"},
          {2, "AddCondition reads /TEXT without a value: /TEXT:1 is not read; write /TEXT"},
          {3, "ModifyDialogs reads /NARROW without a value: /NARROW:1 is not read"}}},
        {{L"AddDialog TFindDlg /X:12px /WAIT:", L"AddCondition TButton 1 /VISIBLE:2", L"ModifyDialogs"},
         {{1, "the value of /X:12px is not a number: formfit reads 12"},
          {1, "the value of /WAIT: is not a number: formfit reads 0"},
          {2, "AddCondition reads /VISIBLE:2 as /VISIBLE:0: only 1 and 0 are meant"}}},
        // Indexes.
        {{L"AddDialog TFindDlg", L"AddControl TButton /X:40", L"AddControl TButton first /Y:40",
          L"AddControl TButton 0 /Y:40", L"AddControl TButton 2nd /Y:40", L"AddControl /X:1", L"ModifyDialogs"},
         {{2, "AddControl TButton has no index and changes no control: give which TButton it is, 1 for the first"},
          {3, "AddControl's index \"first\" is not a positive number (formfit reads 0) and finds no control: 1 is the "
              "first TButton"},
          {4, "AddControl's index \"0\" is not a positive number"},
          {5, "AddControl's index \"2nd\" is not a number: formfit reads 2"},
          {6, "AddControl names no control"}}},
        {{L"AddDialog TFindDlg", L"AddCondition TButton /EXISTS:1", L"AddCondition TButton first /EXISTS:1",
          L"AddDialog TOther", L"AddCondition TPanel 0 \"Settings\" /TEXT /PARENT", L"AddCondition TPanel -1 /VISIBLE:1", L"ModifyDialogs"},
         {{2, "AddCondition TButton has no index: give which TButton it tests, 1 for the first (0 tests the dialog "
              "itself)"},
          {3, "AddCondition's index \"first\" is not a number: formfit reads 0, which tests the dialog itself, not a "
              "TButton"},
          {6, "/VISIBLE:1 on the dialog itself never holds"}}},
        // Plain tokens past those the command reads.
        {{L"AddDialog TFindDlg Find files", L"AddControl TButton 1 New text /X:5", L"ModifyDialogs NARROW"},
         {{1, "AddDialog reads two plain tokens (class, title): \"files\" is not read; a text with blanks needs double "
              "quotes"},
          {2, "AddControl reads three plain tokens (class, index, text): \"text\" is not read"},
          {3, "ModifyDialogs reads no plain token: \"NARROW\" is not read; the switch is /NARROW"}}},
        // Past the 63 characters a command reads: the lost part, and the token cut in two.
        {{L"AddDialog TMyComboBoxDialog", kLong, L"ModifyDialogs"},
         {{2, "the arguments have 68 characters and formfit reads the first 63: \"W:-20\" is lost, and /W:-20 arrives "
              "as /"}}},
        {{L"AddDialog TFindDlg", L"AddControl TButton 1 \"A text of exactly the length that ends at blank\" /X:5",
          L"ModifyDialogs"},
         {{2, "the arguments have 64 characters and formfit reads the first 63: \"5\" is lost, and /X:5 arrives as /X:"}}},
        // A character of two UTF-16 units across the cut: formfit reads neither half.
        {{L"AddDialog TFindDlg " + std::wstring(53, L'a') + L"\xD83D\xDE00", L"ModifyDialogs"},
         {{1, "the arguments have 64 characters and formfit reads the first 62: "}}},
        // Refusals, with formfit's own messages.
        {{L"AddControl TButton 1 /X:5", L"AddCondition TButton 1 /VISIBLE:1", L"AddDialog TFindDlg", L"ModifyDialogs"},
         {{1, "formfit refuses this line: No dialogs was defined! Please set one with AddDialog!"},
          {2, "formfit refuses this line: No dialogs was defined! Please set one with AddDialog!"}}},
        {{L"AddDialog TFindDlg", L"AddCondition TButton 1 /VISIBLE:1", L"AddCondition TButton 2 /VISIBLE:1",
          L"AddCondition TButton 3 /VISIBLE:1", L"AddCondition TButton 4 /VISIBLE:1", L"ModifyDialogs"},
         {{5, "formfit refuses this line: Maximum conditions count for this dialog is reached!"}}},
        // After ModifyDialogs; a second one; /NARROW with definitions of one's own.
        {{L"AddDialog TFindDlg", L"ModifyDialogs /NARROW", L"AddControl TButton 1 /X:5", L"modifydialogs"},
         {{2, "/NARROW changes nothing here: the script defines dialogs of its own"},
          {3, "formfit ignores this line: ModifyDialogs at line 2 ended the definitions"},
          {4, "formfit ignores this line: ModifyDialogs at line 2 ended the definitions"}}},
        // No ModifyDialogs at all.
        {{L"load quorvel_formfit.dll", L"AddDialog TFindDlg", L"AddControl TButton 1 /X:5", L"echo done"},
         {{3, "the script has no ModifyDialogs after this line: formfit changes no dialog"}}},
        // Definitions that never apply.
        {{L"AddDialog TFindDlg /W:10", L"AddControl TButton 1 /X:5", L"AddDialog tfinddlg /W:20",
          L"AddCondition TEdit 1 /EXISTS:1", L"AddDialog TOther", L"AddCondition TEdit 1 /EXISTS:1", L"AddDialog TOther",
          L"ModifyDialogs"},
         {{3, "this definition never applies: the definition at line 1 is for the same class TFindDlg and has no "
              "conditions, so it takes every such dialog first"}}},
        {{L"AddDialog", L"AddDialog TInpComboDlg /W:5", L"AddDialog DIALOG_COPYMOVE_POST /X:1",
          L"AddDialog DIALOG_COPYMOVE_POST /X:2", L"AddDialog DIALOG_COPYMOVE_PINNED", L"ModifyDialogs"},
         {{2, "this definition never applies: the definition at line 1 is for the same class TInpComboDlg"},
          {4, "this definition never applies: formfit uses only the first DIALOG_COPYMOVE_POST definition (line 3)"}}},
        // First words close to a formfit command; other commands pass unseen.
        {{L"AddDailog TFindDlg", L"addcontroll TButton 1 /X:5", L"ModifyDialog", L"AddDialog TFindDlg",
          L"SetVariable x 1", L"Add 1 2", L"ModifyDialogs"},
         {{1, "AddDailog is no formfit command (did you mean AddDialog?): formfit never sees this line"},
          {2, "addcontroll is no formfit command (did you mean AddControl?)"},
          {3, "ModifyDialog is no formfit command (did you mean ModifyDialogs?)"}}},
        // A clean start-up script with the user's other lines.
        {{L"# rearrange the find dialog", L"load quorvel_formfit.dll", L"SetVariable x 1", L"",
          L"AddDialog TFindDlg \"Find files\" /W:60 /SAVE:15 /CENTER:3", L"AddCondition TEdit 1 /EXISTS:1",
          L"AddControl TEdit 1 /W:60", L"AddControl TButton 2 \"&Search now\" /X:60 /QUEUEBTN",
          L"AddDialog TFindDlg /W:40 /NOSCALE /WAIT:300", L"AddCondition TStaticText 1 \"Move\" /TEXT",
          L"AddCondition TPanel 0 \"Settings\" /TEXT /PARENT", L"ADDCONTROL tbutton 1 /X:+20 /Y:-74 /W:-20 /H:2",
          L"AddDialog DIALOG_COPYMOVE /W:40 /CENTER:1", L"ModifyDialogs", L"echo ready"},
         {}},
        {{L"ModifyDialogs /narrow"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(ScriptText(c.lines)));
        std::vector<Finding> findings = CheckScript(ScriptText(c.lines));
        ASSERT_EQ(findings.size(), c.findings.size()) << Dump(findings);
        for (size_t i = 0; i < findings.size(); ++i) {
            EXPECT_EQ(findings[i].line, c.findings[i].line) << Dump(findings);
            EXPECT_NE(Narrow(findings[i].text).find(c.findings[i].text), std::string::npos) << Dump(findings);
        }
    }
}

TEST(SpyCheck, TheMaximumsComeFromFormfitsOwnCommands) {
    std::vector<std::wstring> lines;
    for (int i = 0; i < 33; ++i) lines.push_back(L"AddDialog TDialog" + std::to_wstring(i));
    for (int i = 1; i <= 32; ++i) lines.push_back(L"AddControl TButton " + std::to_wstring(i) + L" /X:1");
    lines.push_back(L"ModifyDialogs");
    std::vector<Finding> findings = CheckScript(ScriptText(lines));
    ASSERT_EQ(findings.size(), 2u) << Dump(findings);
    EXPECT_EQ(findings[0].line, 33);
    EXPECT_EQ(Narrow(findings[0].text), "formfit refuses this line: Maximum dialogs count is reached!");
    EXPECT_EQ(findings[1].line, 33 + 32);  // the 32nd control of one class
    EXPECT_EQ(Narrow(findings[1].text), "formfit refuses this line: Maximum controls count for this dialog is reached!");
}

// The checker calls a switch read exactly when formfit's command, given it,
// stores something it does not store without it.
TEST(SpyCheck, TheSwitchesCalledReadAreThoseFormfitActsOn) {
    const struct {
        const wchar_t* command;
        const wchar_t* before;  // the line without the switch
        std::vector<const wchar_t*> switches;
    } cases[] = {
        {L"AddDialog", L"TFindDlg",
         {L"/X:5", L"/Y:+5", L"/W:-5", L"/H:5", L"/x:5", L"/w:5", L"/SAVE:1", L"/save:2", L"/CENTER:1", L"/Center:2",
          L"/WAIT:5", L"/wait:5", L"/NOSCALE", L"/noscale", L"/NOSCALE:1", L"/SAVE", L"/WAIT", L"/X", L"/WIDTH:5",
          L"/Z:5", L"/SAVE:1:2", L"/TEXT"}},
        {L"AddControl", L"TButton 1",
         {L"/X:5", L"/Y:5", L"/W:5", L"/H:-5", L"/x:5", L"/y:5", L"/X", L"/SAVE:1", L"/NOSCALE", L"/WIDTH:5"}},
        {L"AddCondition", L"TButton 1 abc /EXISTS:0",
         {L"/VISIBLE:1", L"/visible:0", L"/EXISTS:1", L"/Exists:1", L"/TEXT", L"/text", L"/PARENT", L"/TEXT:1",
          L"/PARENT:1", L"/VISIBLE", L"/VISIBEL:1", L"/X:5"}},
    };
    static DialogDef without, with;  // large: kept out of the stack
    for (const auto& c : cases) {
        for (const wchar_t* token : c.switches) {
            std::wstring line = std::wstring(c.command) + L" " + c.before + L" " + token;
            SCOPED_TRACE(Narrow(line));
            for (int pass = 0; pass < 2; ++pass) {
                ResetDefinitions();
                LinkFormfitToSpy(nullptr);
                std::vector<std::wstring> messages;
                if (lstrcmpW(c.command, L"AddDialog") != 0) RunCommand(L"AddDialog", L"TFindDlg", &messages);
                RunCommand(c.command, std::wstring(c.before) + (pass ? std::wstring(L" ") + token : L""), &messages);
                ASSERT_TRUE(messages.empty());
                memcpy(pass ? &with : &without, &DefinitionAt(0), sizeof(DialogDef));
            }
            bool acted = memcmp(&with, &without, sizeof(DialogDef)) != 0;
            bool dialog = lstrcmpW(c.command, L"AddDialog") == 0;
            std::vector<Finding> findings =
                CheckScript((dialog ? L"" : L"AddDialog TFindDlg\n") + line + L"\nModifyDialogs\n");
            bool flagged = false;
            for (const Finding& f : findings)
                if (f.text.find(token) != std::wstring::npos) flagged = true;
            EXPECT_EQ(!flagged, acted) << Dump(findings);
        }
    }
}

// The program itself: findings on standard output as <file>:<line>: with a
// count, and its exit codes.
TEST_F(SpyE2E, CheckPrintsFindingsWithFileAndLineAndExitsByWhatItFound) {
    std::wstring mistaken = DefinitionsFile(
        {L"load quorvel_formfit.dll", L"AddDialog TFindDlg \"Find files\" /WIDTH:60 /x:30", L"AddControl TButton /X:40",
         L"AddControl TButton first /Y:40", L"AddCondition TButton 1 /VISIBEL:1", kLong, L"ModifyDialogs"},
        L"mistaken.qvs");
    std::wstring clean = DefinitionsFile({L"load quorvel_formfit.dll", L"AddDialog TFindDlg /W:60", L"ModifyDialogs"},
                                         L"clean.qvs");
    std::string m = Narrow(mistaken);
    const struct {
        std::wstring args;
        DWORD exitCode;
        std::string out, err;  // all of standard output; a part of standard error
    } cases[] = {
        {L"check \"" + mistaken + L"\"", 1,
         m + ":2: AddDialog does not read the switch /WIDTH:60 (did you mean /W:60?); it reads /X:n /Y:n /W:n /H:n "
             "/SAVE:n /CENTER:n /WAIT:ms /NOSCALE\n" +
             m + ":2: AddDialog reads /X:n only in upper case: /x:30 is not read; write /X:30\n" + m +
             ":3: AddControl TButton has no index and changes no control: give which TButton it is, 1 for the first\n" +
             m + ":4: AddControl's index \"first\" is not a positive number (formfit reads 0) and finds no control: 1 is "
                 "the first TButton\n" +
             m + ":5: AddCondition does not read the switch /VISIBEL:1 (did you mean /VISIBLE:1?); it reads /VISIBLE:n "
                 "/EXISTS:n /TEXT /PARENT\n" +
             m + ":5: AddCondition stores no condition without /VISIBLE:n, /EXISTS:n or /TEXT; what it gives (class, "
                 "index, text, /PARENT) stays behind for the next AddCondition\n" +
             m + ":6: the arguments have 68 characters and formfit reads the first 63: \"W:-20\" is lost, and /W:-20 "
                 "arrives as /\n"
                 "6 formfit lines read, 7 findings\n",
         ""},
        {L"check \"" + clean + L"\"", 0, "2 formfit lines read, no findings\n", ""},
        {L"check \"" + folder + L"\\missing.qvs\"", 2, "", Narrow(folder) + "\\missing.qvs: no such file"},
        {L"check", 2, "", "formfit-spy: check needs a script"},
        {L"check \"" + clean + L"\" --window 0x10", 2, "", "formfit-spy: unexpected argument --window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.args));
        SpyRun run = RunSpy(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}
