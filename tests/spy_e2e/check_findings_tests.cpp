// formfit-spy check finds what formfit takes as a title or a text, and values
// that do something other than the writer thinks: scripts as a writer would
// write them, a few per kind of mistake, each with every finding it gives.
#include <algorithm>

#include "script_check.h"
#include "spy_fixture.h"

namespace {

struct Expected {
    int line;
    const char* text;  // a part of the finding
    Finding::Kind kind;
};
const Finding::Kind M = Finding::MISTAKE, N = Finding::NOTE, D = Finding::DETAIL;

struct ScriptCase {
    std::vector<std::wstring> lines;
    std::vector<Expected> findings;  // all of them, in order
};

std::string Dump(const std::vector<Finding>& findings) {
    std::string out;
    for (const Finding& f : findings) out += std::to_string(f.line) + " " + std::to_string(f.kind) + ": " + Narrow(f.text) + "\n";
    return out;
}

void ExpectFindings(const std::vector<ScriptCase>& cases) {
    for (const ScriptCase& c : cases) {
        std::wstring text;
        for (const std::wstring& line : c.lines) text += line + L"\r\n";
        SCOPED_TRACE(Narrow(text));
        std::vector<Finding> findings = CheckScriptText(text).findings;
        // What titles and texts become (check -v) only where the case is about it.
        bool details = false;
        for (const Expected& e : c.findings) details = details || e.kind == D;
        if (!details)
            findings.erase(std::remove_if(findings.begin(), findings.end(), [](const Finding& f) { return f.kind == D; }),
                           findings.end());
        ASSERT_EQ(findings.size(), c.findings.size()) << Dump(findings);
        for (size_t i = 0; i < findings.size(); ++i) {
            EXPECT_EQ(findings[i].line, c.findings[i].line) << Dump(findings);
            EXPECT_EQ(findings[i].kind, c.findings[i].kind) << Dump(findings);
            EXPECT_NE(Narrow(findings[i].text).find(c.findings[i].text), std::string::npos) << Dump(findings);
        }
    }
}

}  // namespace

TEST(SpyCheck, FindsWhatFormfitTakesAsATitleOrAText) {
    ExpectFindings({
        // A switch with another lead character, or a blank after its colon.
        {{L"AddDialog TFindDlg -W:40", L"AddControl TButton 1 \\X:5", L"AddControl TEdit 1 \u2013Y:4", L"ModifyDialogs"},
         {{1, "-W:40 starts with a minus sign (-), not with '/': formfit takes it as the title, not as the switch /W:40", M},
          {2, "\\X:5 starts with a backslash (\\), not with '/': formfit takes it as the text, not as the switch /X:5", M},
          {3, "starts with a dash <U+2013> (en dash), not with '/': formfit takes it as the text", M}}},
        {{L"AddDialog TFindDlg /X: 10", L"AddControl TEdit 1 /W: 20 /H:4", L"AddDialog TOther /SAVE: 3", L"ModifyDialogs"},
         {{1, "/X: 10 has a blank after the colon: formfit reads /X: without a value, and takes \"10\" as the title; "
              "write /X:10", M},
          {2, "/W: 20 has a blank after the colon: formfit reads /W: without a value, and takes \"20\" as the text; "
              "write /W:20", M},
          {3, "/SAVE: 3 has a blank after the colon", M}}},
        // A double quote that nothing closes.
        {{L"AddDialog TFindDlg \"Find files /W:40 /SAVE:15", L"AddControl TButton 2 \"&Search /X:60", L"ModifyDialogs"},
         {{1, "a double quote opens \"Find files /W:40 /SAVE:15\" and no double quote closes it: the rest of the line is "
              "one token, \"Find files /W:40 /SAVE:15\", and formfit takes all of it as the title; the switches /W:40 "
              "/SAVE:15 in it are not read", M},
          {2, "and formfit takes all of it as the text; the switches /X:60 in it are not read", M}}},
        // Comments at the end of a line; a class given by its number is none.
        {{L"AddDialog #32770 \"Run\"", L"AddControl TButton 1 /X:5 # move right", L"AddControl TEdit 2 /W:20 ; wider",
          L"AddControl TPanel 1 \"Options\" // was /Y:8", L"ModifyDialogs"},
         {{2, "formfit knows no comments: \"# move right\" at the end of the line is read as arguments, and \"#\" "
              "becomes the text; put a comment on a line of its own", M},
          {3, "\"; wider\" at the end of the line is read as arguments, and \";\" becomes the text", M},
          {4, "\"// was /Y:8\" at the end of the line is read as arguments, and /Y:8 is read as a switch", M}}},
        // Typographic quotes; an apostrophe inside straight quotes is text.
        {{L"AddDialog TFindDlg \u201CFind files\u201D", L"AddControl TButton 1 \u2018Go on\u2019 /X:5",
          L"AddControl TButton 2 'Stop now'", L"AddControl TButton 3 \"Don\u2019t stop\"", L"ModifyDialogs"},
         {{1, "the typographic quotes \u201C <U+201C> (left double quotation mark), \u201D <U+201D> (right double "
              "quotation mark) hold no words together: the host groups words only in straight double quotes",
           M},
          {2, "the typographic quotes \u2018 <U+2018> (left single quotation mark), \u2019 <U+2019>", M},
          {3, "single quotes (') hold no words together", M}}},
        // Invisible characters in a command, a class, an index or a switch.
        {{L"AddDialog TFindDlg\u200B", L"AddControl TEdit \u00AD1 /W:5", L"AddControl TButton 1 /X:\u00AD5",
          L"AddDialog\u00A0TOther", L"AddControl TButton 1 \"Go\"\u00A0/X:5", L"ModifyDialogs"},
         {{1, "\"TFindDlg<U+200B>\" holds <U+200B> (zero-width space), which cannot be seen, yet it is there: it is part "
              "of the class name, and no window's class has it", M},
          {2, "\"<U+00AD>1\" holds <U+00AD> (soft hyphen), which is shown only where a line breaks, so it cannot be "
              "seen here, yet it is there: formfit reads the index as 0", M},
          {2, "AddControl's index \"<U+00AD>1\" is not a positive number", M},
          {3, "\"/X:<U+00AD>5\" holds <U+00AD> (soft hyphen), which is shown only where a line breaks, so it cannot "
              "be seen here, yet it is there: formfit reads /X with the value 0", M},
          {4, "\"AddDialog<U+00A0>TOther\" holds <U+00A0> (no-break space), which looks like a blank, but the host "
              "does not split tokens there: the host finds no command \"AddDialog<U+00A0>TOther\", and formfit never "
              "sees this AddDialog line", M},
          {5, "\"Go<U+00A0>/X:5\" holds <U+00A0> (no-break space), which looks like a blank, but the host does not "
              "split tokens there: formfit takes all of it as the text, and the switch /X:5 in it is not read", M}}},
        // A keyword of the built-in dialogs written almost right.
        {{L"AddDialog DIALOG_COPYMOV /W:20", L"AddDialog DIALOG-COPYMOVE-PINNED", L"AddDialog dialog_copymove_post",
          L"ModifyDialogs"},
         {{1, "DIALOG_COPYMOV is no keyword of a built-in dialog: formfit takes it as the class name of a dialog, and "
              "no window has that class (did you mean DIALOG_COPYMOVE?)", M},
          {2, "DIALOG-COPYMOVE-PINNED is no keyword of a built-in dialog: formfit takes it as the class name of a "
              "dialog, and no window has that class (did you mean DIALOG_COPYMOVE_PINNED?)", M}}},
        // Letters of another script that look like Latin ones, and dashes that
        // look like a minus: named, with what to write.
        {{L"AddDialog TFindDlg /\u0425:20 /W:\u201320", L"\u0410ddControl TButton 1 /X:5",
          L"AddControl TButton 1 /\u0445:5 /Y:\u22124", L"AddDialog DIALOG_\u0421OPYMOVE", L"ModifyDialogs /N\u0391RROW"},
         {{1, "/\u0425:20 holds \u0425 (U+0425, CYRILLIC CAPITAL LETTER HA), which only looks like the Latin X: AddDialog "
              "does not read the switch /\u0425:20; write /X:20", M},
          {1, "/W:\u201320 holds \u2013 (U+2013, EN DASH), which only looks like a minus sign: formfit reads the value "
              "as 0; write /W:-20", M},
          {2, "\u0410ddControl holds \u0410 (U+0410, CYRILLIC CAPITAL LETTER A), which only looks like the Latin A: the "
              "host finds no command \u0410ddControl, and formfit never sees this AddControl line", M},
          {3, "/\u0445:5 holds \u0445 (U+0445, CYRILLIC SMALL LETTER HA), which only looks like the Latin x: AddControl "
              "does not read the switch /\u0445:5; write /X:5", M},
          {3, "/Y:\u22124 holds \u2212 (U+2212, MINUS SIGN), which only looks like a minus sign: formfit reads the "
              "value as 0; write /Y:-4", M},
          {4, "DIALOG_\u0421OPYMOVE holds \u0421 (U+0421, CYRILLIC CAPITAL LETTER ES), which only looks like the Latin "
              "C: it is not the keyword DIALOG_COPYMOVE, and formfit takes it as the class name of a dialog, which no "
              "window has; write DIALOG_COPYMOVE", M},
          {5, "/N\u0391RROW holds \u0391 (U+0391, GREEK CAPITAL LETTER ALPHA), which only looks like the Latin A: "
              "ModifyDialogs does not read the switch /N\u0391RROW; write /NARROW", M}}},
        // A class quoted with its index: the quotes joined them.
        {{L"AddDialog TFindDlg", L"AddControl \"TButton 1\" /X:5", L"AddControl \"TEdit 2\" \"New text\"",
          L"AddCondition \"TButton 1\" /EXISTS:1", L"AddControl \"TButton\" 1 /X:5", L"ModifyDialogs"},
         {{2, "AddControl \"TButton 1\" has no index: the double quotes joined the class and the index into one token, "
              "and formfit takes all of \"TButton 1\" as the class, which no window has; write AddControl TButton 1", M},
          {3, "AddControl \"TEdit 2\" has no index of its own: the double quotes joined the class and the index into "
              "one token, and formfit takes all of \"TEdit 2\" as the class, which no window has, and \"New text\" as "
              "the index; write AddControl TEdit 2 \"New text\"", M},
          {4, "AddCondition \"TButton 1\" has no index: the double quotes joined the class and the index", M}}},
        // Characters that no script's text holds, on any line: said once.
        {{L"# a comment with half a character \xD83D here", L"AddDialog TFindDlg /W:4\x01\x02",
          L"AddDialog TOther \"Title\x7F\"", L"AddControl T\x03 1", L"echo \xDE00", L"ModifyDialogs"},
         {{1, "the line holds <U+D83D> (half of a character, without its other half), which no script's text holds and "
              "no one can see: an editor or a copy from another program put it there; delete it", M},
          {2, "the line holds <U+0001> and <U+0002> (control characters)", M},
          {3, "the line holds <U+007F> (a control character)", M},
          {4, "\"T<U+0003>\" holds <U+0003> (control character), which cannot be seen: it is part of the class name", M},
          {5, "the line holds <U+DE00> (half of a character", M}}},
        // With -v: what each title and text becomes.
        {{L"AddDialog TFindDlg \"Find files\"", L"AddControl TButton 2 \"&Search now\" /X:60",
          L"AddCondition TStaticText 1 \"Move\" /TEXT", L"ModifyDialogs"},
         {{1, "the dialog's title becomes \"Find files\"", D},
          {2, "the text of TButton 2 becomes \"&Search now\"", D},
          {3, "the condition looks for the text \"Move\"", D}}},
    });
}

TEST(SpyCheck, FindsValuesThatDoOtherThanTheWriterThinks) {
    ExpectFindings({
        // /SAVE bits above the position bits, /CENTER bits that are ignored.
        {{L"AddDialog TFindDlg /SAVE:255", L"AddDialog TOther /SAVE:16 /CENTER:8", L"AddDialog TThird /CENTER:-1",
          L"ModifyDialogs"},
         {{1, "/SAVE:255 sets bits above the four position bits (1 left, 2 top, 4 width, 8 height), and formfit takes "
              "them as other switches: 16 does what /NOSCALE does, 32 does what /CENTER:1 does, 64 does what "
              "/CENTER:2 does, 128 does what /CENTER:4 does; write /SAVE:15", M},
          {1, "/SAVE with /CENTER: formfit centres the dialog after it puts back its remembered place", N},
          {2, "/SAVE:16 sets bits above the four position bits (1 left, 2 top, 4 width, 8 height), and formfit takes "
              "them as other switches: 16 does what /NOSCALE does; leave them out", M},
          {2, "/CENTER:8: formfit reads only the bits 1, 2 and 4 of /CENTER and ignores 8", M},
          {3, "/CENTER:-1: formfit reads only the bits 1, 2 and 4 of /CENTER and ignores all others", M}}},
        // Waits no one waits for, numbers past 32 bits.
        {{L"AddDialog TFindDlg /WAIT:-200", L"AddDialog TOther /WAIT:30000 /X:4294967306",
          L"AddControl TButton 4294967297 /Y:2", L"AddDialog TThird /WAIT:300", L"ModifyDialogs"},
         {{1, "/WAIT:-200 is negative: a wait cannot be, and formfit changes the dialog at once", M},
          {2, "/WAIT:30000 holds formfit's changes back for 30 seconds after the dialog appears", M},
          {2, "/X:4294967306 is past what 32 bits hold: formfit reads it as 10", M},
          {3, "the index \"4294967297\" is past what 32 bits hold: formfit reads it as 1", M}}},
        // Offsets that leave no width or height; /NOSCALE offsets are pixels.
        {{L"AddDialog TFindDlg /W:-600", L"AddControl TButton 1 /W:-532 /H:-700", L"AddControl TEdit 1 /W:-531",
          L"AddDialog TOther /NOSCALE", L"AddControl TButton 1 /W:-600", L"ModifyDialogs"},
         {{1, "/W:-600 makes the dialog's client area zero or less wide on a dialog of any size: offsets are given "
              "for a dialog 532 wide and scaled with its width, and -600 takes more than all of it", M},
          {2, "/W:-532 makes the control zero or less wide on a dialog of any size", M},
          {2, "/H:-700 makes the control zero or less high unless the dialog is taller than it is wide", M}}},
        // A second AddControl for the same control in one definition.
        {{L"AddDialog TFindDlg", L"AddControl TButton 1 /X:5 /W:10 \"Go\"", L"AddControl TEdit 1 /W:30",
          L"AddControl tbutton 1 /Y:4 /W:10", L"AddControl TButton 2 \"Stop\"", L"AddControl TButton 2 \"Halt\"",
          L"AddDialog TOther", L"AddControl TButton 1 /X:5", L"ModifyDialogs"},
         {{4, "AddControl TButton 1 again in this definition: formfit replaces the changes that line 2 gave it with "
              "this line's, so /X:5 of line 2 is lost (an offset this line does not give counts 0); give each "
              "control's switches on one line", M},
          {6, "AddControl TButton 2 again in this definition: formfit replaces the changes that line 5 gave it with "
              "this line's, so its text \"Stop\" gives way to \"Halt\"", M}}},
        // Definitions that an earlier one of the same class always comes before.
        {{L"AddDialog TFindDlg /W:10", L"AddCondition TEdit 1 /EXISTS:1", L"AddDialog TFindDlg /W:20",
          L"AddCondition TEdit 1 /EXISTS:1", L"AddDialog tfinddlg /W:30", L"AddCondition TButton 2 /VISIBLE:1",
          L"AddCondition TEdit 1 /EXISTS:1", L"AddDialog TFindDlg /W:40", L"AddCondition TEdit 2 /EXISTS:1",
          L"ModifyDialogs"},
         {{3, "this definition never applies: the definition at line 1 is for the same class TFindDlg and has the same "
              "conditions, so it takes every such dialog first", M},
          {5, "this definition never applies: the definition at line 1 is for the same class TFindDlg and has no "
              "condition that this one has not", M}}},
        // Waits: a short one names its unit; the copy/move dialog never waits.
        {{L"AddDialog TFindDlg /WAIT:2", L"AddDialog TOther /WAIT:60", L"AddDialog TThird /WAIT:61",
          L"AddDialog DIALOG_COPYMOVE /WAIT:300", L"AddDialog DIALOG_COPYMOVE_PINNED /WAIT:1",
          L"AddDialog TInpComboDlg /WAIT:300", L"ModifyDialogs"},
         {{1, "/WAIT:2 waits 2 milliseconds, not seconds: a wait is in milliseconds (1000 is one second)", N},
          {2, "/WAIT:60 waits 60 milliseconds, not seconds", N},
          {4, "/WAIT:300 does nothing: formfit never waits for a DIALOG_COPYMOVE definition, and changes the copy/move "
              "dialog as it is shown", M},
          {5, "/WAIT:1 does nothing: formfit never waits for a DIALOG_COPYMOVE_PINNED definition", M},
          {6, "this definition never applies: the definition at line 4 is for the same class TInpComboDlg", M}}},
        // A remembered place that the centring replaces at every show.
        {{L"AddDialog TFindDlg /SAVE:15 /CENTER:3", L"AddDialog TOther /SAVE:1 /CENTER:1", L"AddDialog TThird /SAVE:3 /CENTER:2",
          L"AddDialog TFourth /SAVE:15 /CENTER:4", L"AddDialog TFifth /SAVE:12 /CENTER:3", L"ModifyDialogs"},
         {{1, "/SAVE with /CENTER: formfit centres the dialog after it puts back its remembered place, at every show, so "
              "the centring replaces the remembered left and top, and only the width and height come back", N},
          {2, "so the centring replaces the remembered left, and nothing remembered comes back", N},
          {3, "so the centring replaces the remembered top, and only the left comes back", N}}},
        // Conditions on the dialog itself: index 0 with a class, and its own
        // visibility, which formfit tests before the dialog is visible.
        {{L"AddDialog TFindDlg", L"AddCondition TButton 0 /EXISTS:1", L"AddDialog TOther",
          L"AddCondition TPanel 0 /TEXT /PARENT", L"AddDialog TThird", L"AddCondition \"\" 0 /VISIBLE:1",
          L"AddDialog TFourth", L"AddCondition \"\" 0 /VISIBLE:0", L"AddDialog TFifth",
          L"AddCondition \"\" 0 /VISIBLE:1 /PARENT", L"AddCondition TButton 1 /VISIBLE:1", L"AddDialog TSixth",
          L"AddCondition tsixth 0 /EXISTS:1", L"ModifyDialogs"},
         {{2, "AddCondition TButton 0 tests the dialog itself: with the index 0 formfit does not look at the class "
              "TButton; the first TButton is 1", N},
          {4, "AddCondition TPanel 0 tests the dialog's parent: with the index 0", N},
          {6, "/VISIBLE:1 on the dialog itself never holds: formfit tests the conditions as the dialog is about to be "
              "shown, before it is visible, so this definition never applies", M},
          {8, "/VISIBLE:0 on the dialog itself always holds", N}}},
        // Definitions with lines of the host's own between them: perhaps
        // branches of its script, of which only one runs.
        {{L"if %COPY%==1", L"AddDialog TFindDlg /W:10", L"else", L"", L"# narrow", L"AddDialog TFindDlg /W:20", L"endif",
          L"AddDialog TFindDlg /W:30", L"AddDialog DIALOG_COPYMOVE_POST", L"echo x", L"AddDialog DIALOG_COPYMOVE_POST",
          L"ModifyDialogs"},
         {{6, "if the host runs both lines, 2 and this one, this definition never applies: the definition at line 2 is "
              "for the same class TFindDlg and has no conditions, so it takes every such dialog first; lines of the "
              "host's own stand between them, so they may be branches of which only one runs (an if and its else)", N},
          {8, "if the host runs both lines, 2 and this one, this definition never applies", N},
          {11, "if the host runs both lines, 9 and this one, this definition never applies: formfit uses only the first "
               "DIALOG_COPYMOVE_POST definition (line 9)", N}}},
        // The copy/move dialog without its pinned variant: a note.
        {{L"AddDialog DIALOG_COPYMOVE /W:40", L"ModifyDialogs"},
         {{1, "for a user who keeps the copy options open (ShowCopyOptions=1), formfit applies a "
              "DIALOG_COPYMOVE_PINNED definition to the copy/move dialog in place of this one, and the script has "
              "none: for that user this definition does nothing", N}}},
        {{L"AddDialog DIALOG_COPYMOVE /W:40", L"AddDialog DIALOG_COPYMOVE_PINNED /W:40", L"ModifyDialogs"}, {}},
        // A file without any formfit line; a long line quoted in part.
        {{L"load quorvel_probe.dll", L"SetVariable x 1"},
         {{0, "no formfit line in this file (AddDialog, AddControl, AddCondition, ModifyDialogs)", M}}},
        // A text whose closing quote the cut loses: only the cut is said.
        {{L"AddDialog TFindDlg", L"AddControl TButton 1 /X:5 " + std::wstring(150, L'x'),
          L"AddControl TButton 2 \"A very long replacement text that no button could ever show\"", L"ModifyDialogs"},
         {{2, "the arguments have 165 characters and formfit reads the first 63: \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
              "xxxxxxxxxxxxxxxxxxx...\" is lost, and \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" "
              "arrives as xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", M},
          {3, "the arguments have 71 characters and formfit reads the first 63", M}}},
    });
}

// The program: notes are said and not counted; -v adds what texts become.
TEST_F(SpyE2E, CheckSaysNotesAndWithVerboseWhatTextsBecome) {
    std::wstring path = DefinitionsFile({L"AddDialog DIALOG_COPYMOVE \"Copy\" /W:40", L"ModifyDialogs"}, L"copy.qvs");
    std::string p = Narrow(path);
    std::string note = p + ":1: note: for a user who keeps the copy options open (ShowCopyOptions=1), formfit applies "
                           "a DIALOG_COPYMOVE_PINNED definition to the copy/move dialog in place of this one, and the "
                           "script has none: for that user this definition does nothing\n";
    SpyRun plain = RunSpy(L"check \"" + path + L"\"");
    EXPECT_EQ(plain.exitCode, 0u) << plain.err;
    EXPECT_EQ(plain.out, note + "2 formfit lines read, no findings, 1 note\n");
    SpyRun verbose = RunSpy(L"check -v \"" + path + L"\"");
    EXPECT_EQ(verbose.exitCode, 0u) << verbose.err;
    EXPECT_EQ(verbose.out, p + ":1: the dialog's title becomes \"Copy\"\n" + note +
                               "2 formfit lines read, no findings, 1 note\n");
}
