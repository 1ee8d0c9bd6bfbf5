/*
 * Tests the three definition commands and the parsers they use, run through the fixture's
 * recording host, which tokenises arguments and records error messages. AddDialog appends a
 * definition, and later AddControl and AddCondition calls fill the last stored one. Limits apply:
 * a 33rd dialog, any control once 15 groups exist or a group holds 31 edits, and a fourth
 * condition are each refused with one error. The definition keeps its state. Once activation has
 * frozen the store, every command returns before reading a token.
 */
#include "store_fixture.h"

// A first positional token naming a kind selects that kind, in any letter case, and the kind's
// class. Any other token becomes the class of a custom kind. The second positional token is the
// title, later ones are ignored, and switches may appear between positional tokens.
TEST_F(FormfitStore, AddDialogTakesKindClassAndTitleFromItsPositionalTokens) {
    struct Case {
        const wchar_t* args;
        LONG kind;
        const char* className;
        const wchar_t* title;
    } cases[] = {
        {L"", DIALOG_COPYMOVE, "TInpComboDlg", L""},
        {L"DIALOG_COPYMOVE", DIALOG_COPYMOVE, "TInpComboDlg", L""},
        {L"dialog_copymove_post", DIALOG_COPYMOVE_POST, "", L""},
        {L"Dialog_CopyMove_Pinned", DIALOG_COPYMOVE_PINNED, "", L""},
        {L"DIALOG_COPYMOVE_X", DIALOG_CUSTOM, "DIALOG_COPYMOVE_X", L""},
        {L"TMyDlg \"New caption\" surplus tokens", DIALOG_CUSTOM, "TMyDlg", L"New caption"},
        {L"/X:5 TMyDlg /Y:6 Caption /W:7", DIALOG_CUSTOM, "TMyDlg", L"Caption"},
        {L"DIALOG_COPYMOVE Caption", DIALOG_COPYMOVE, "TInpComboDlg", L"Caption"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Narrow(c.args));
        Run(AddDialog, c.args);
        const DialogDef& def = Current();
        EXPECT_EQ(def.kind, c.kind);
        EXPECT_STREQ(def.className, c.className);
        EXPECT_STREQ(def.title, c.title);
    }
    // The cases are never reset, so each one added a definition.
    EXPECT_EQ(DefinitionCount(), 8);
    EXPECT_TRUE(host.errors.empty());
}

// /SAVE ORs its value into the flags unmasked: 16 brings FLAG_NOSCALE and -1 sets every bit.
// /CENTER:8 leaves the flags 0. /NOSCALE counts only as a bare switch. Offset switches go through
// ParseOffsetSwitch.
TEST_F(FormfitStore, AddDialogSwitches) {
    struct Case {
        const wchar_t* args;
        DWORD flags;
        LONG x, y, width, height, waitMs;
    } cases[] = {
        {L"/SAVE:3", FLAG_SAVE_LEFT | FLAG_SAVE_TOP, 0, 0, 0, 0, 0},
        {L"/save:12", FLAG_SAVE_WIDTH | FLAG_SAVE_HEIGHT, 0, 0, 0, 0, 0},
        {L"/SAVE:16", FLAG_NOSCALE, 0, 0, 0, 0, 0},  // ORed in unmasked
        {L"/SAVE:-1", 0xFFFFFFFFu, 0, 0, 0, 0, 0},
        {L"/SAVE:1 /SAVE:4", FLAG_SAVE_LEFT | FLAG_SAVE_WIDTH, 0, 0, 0, 0, 0},
        {L"/SAVE", 0, 0, 0, 0, 0, 0},
        {L"/CENTER:7", FLAG_CENTER_H | FLAG_CENTER_V | FLAG_CENTER_ON_PARENT, 0, 0, 0, 0, 0},
        {L"/CENTER:2", FLAG_CENTER_V, 0, 0, 0, 0, 0},
        {L"/CENTER:8", 0, 0, 0, 0, 0, 0},
        {L"/NOSCALE", FLAG_NOSCALE, 0, 0, 0, 0, 0},
        {L"/noscale", FLAG_NOSCALE, 0, 0, 0, 0, 0},
        {L"/NOSCALE:1", 0, 0, 0, 0, 0, 0},
        {L"/WAIT:250", 0, 0, 0, 0, 0, 250},
        {L"/X:20 /Y:-5 /W:-20 /H:+7", 0, 20, -5, -20, 7, 0},
        {L"/X:+20", 0, 20, 0, 0, 0, 0},
        {L"/x:10", 0, 0, 0, 0, 0, 0},         // the field letter is case-sensitive
        {L"/X:5 /X:abc", 0, 0, 0, 0, 0, 0},   // stored, as 0
        {L"/X:5 /X:+", 0, 0, 0, 0, 0, 0},
        {L"/X:1 /X:2", 0, 2, 0, 0, 0, 0},     // the last one wins
        {L"/Q:5 /UNKNOWN", 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Narrow(c.args));
        Run(AddDialog, c.args);
        const DialogDef& def = Current();
        EXPECT_EQ(def.flags, c.flags);
        EXPECT_EQ(def.x, c.x);
        EXPECT_EQ(def.y, c.y);
        EXPECT_EQ(def.width, c.width);
        EXPECT_EQ(def.height, c.height);
        EXPECT_EQ(def.waitMs, c.waitMs);
        // Reset and relink as SetUp does, so each case starts with a single fresh definition.
        ResetFormfit();
        SetHostLink(&RecordingHost::Callback, nullptr);
    }
}

TEST_F(FormfitStore, OnlyTheFirst63CharactersOfTheArgumentsAreRead) {
    // A switch begins at character 58 and ends after character 63; a second
    // one lies entirely beyond the cut.
    std::wstring args = L"TMyDlg" + std::wstring(52, L' ') + L"/X:12345 /Y:7";
    ASSERT_EQ(args.find(L"/X:"), 58u);
    Run(AddDialog, args.c_str());
    EXPECT_STREQ(Current().className, "TMyDlg");
    EXPECT_EQ(Current().x, 12);
    EXPECT_EQ(Current().y, 0);
}

// A character outside the Basic Multilingual Plane takes two UTF-16 code
// units. Where the 63rd unit is the first half of one, the cut takes the
// whole character away: no half character reaches a caption.
TEST_F(FormfitStore, TheCutAtTheArgumentLimitNeverSplitsACharacter) {
    const std::wstring face = L"\xD83D\xDE00";  // one character, two code units
    struct Case {
        std::wstring args;
        std::wstring title;
    } cases[] = {
        // "TMyDlg " is 7 units: the title starts at unit 8.
        {L"TMyDlg " + std::wstring(55, L'a') + face, std::wstring(55, L'a')},   // the pair is units 63 and 64
        {L"TMyDlg " + std::wstring(54, L'a') + face, std::wstring(54, L'a') + face},  // units 62 and 63
    };
    // The traced sizes are 64 and 63 units. Only the first case has a pair split by the cut.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.args.size() << " units");
        Run(AddDialog, c.args.c_str());
        EXPECT_EQ(std::wstring(Current().title), c.title);
    }
}

TEST_F(FormfitStore, The33rdDialogIsRefusedAndLaterCommandsFillThe32nd) {
    // Dlg0 to Dlg31 fill all 32 slots without error.
    for (int i = 0; i < 32; ++i) Run(AddDialog, (L"Dlg" + std::to_wstring(i)).c_str());
    EXPECT_TRUE(host.errors.empty());
    EXPECT_EQ(DefinitionCount(), 32);
    Run(AddDialog, L"Dlg32 /SAVE:1");
    ASSERT_EQ(host.errors, std::vector<std::wstring>{kMaxDialogs});
    EXPECT_EQ(DefinitionCount(), 32);
    EXPECT_STREQ(StoredDef(31).className, "Dlg31");
    // A flags value of 0 shows that /SAVE:1 from the refused command reached no stored definition.
    EXPECT_EQ(StoredDef(31).flags, 0u);

    // After the refusal, controls and conditions still go to the last stored definition, Dlg31,
    // without a new error.
    Run(AddControl, L"TButton 1 /X:4");
    Run(AddCondition, L"TButton 1 /EXISTS:1");
    EXPECT_EQ(StoredDef(31).groupCount, 1);
    EXPECT_EQ(StoredDef(31).conditionCount, 1);
    EXPECT_EQ(host.errors.size(), 1u);
}

TEST_F(FormfitStore, ControlsAndConditionsNeedADialogFirst) {
    Run(AddControl, L"TButton 1 /X:4");
    Run(AddCondition, L"TButton 1 /EXISTS:1");
    EXPECT_EQ(host.errors, (std::vector<std::wstring>{kNoDialog, kNoDialog}));
    EXPECT_EQ(DefinitionCount(), 0);
    // Slot 0 stays zeroed; no command wrote into it.
    EXPECT_EQ(StoredDef(0).groupCount, 0);
    EXPECT_EQ(StoredDef(0).conditionCount, 0);
}

// Classes match without regard to letter case, and the group keeps the first spelling. A third
// positional token is the edit's text.
TEST_F(FormfitStore, AddControlBuildsGroupsPerClassAndEditsPerIndexInOrderOfArrival) {
    Run(AddDialog, L"TMyDlg");
    Run(AddControl, L"TButton 3 /X:20 /Y:-74 /W:-20 /QUEUEBTN");
    Run(AddControl, L"TEdit 1 \"first text\" /H:5");
    Run(AddControl, L"tbutton 2 Go");  // the same class in other letters joins the group
    // A command with only a switch still makes a group with an empty class and an edit with index
    // 0.
    Run(AddControl, L"/X:1");          // no class, no index
    const DialogDef& def = Current();
    ASSERT_EQ(def.groupCount, 3);
    EXPECT_STREQ(def.groups[0].className, "TButton");
    EXPECT_STREQ(def.groups[1].className, "TEdit");
    EXPECT_STREQ(def.groups[2].className, "");
    ASSERT_EQ(def.groups[0].editCount, 2);
    const ControlEdit& b3 = def.groups[0].edits[0];
    EXPECT_EQ(b3.index, 3);
    EXPECT_EQ(b3.x, 20);
    EXPECT_EQ(b3.y, -74);
    EXPECT_EQ(b3.width, -20);
    EXPECT_EQ(b3.height, 0);
    EXPECT_STREQ(b3.text, L"");
    EXPECT_EQ(def.groups[0].edits[1].index, 2);
    EXPECT_STREQ(def.groups[0].edits[1].text, L"Go");
    EXPECT_STREQ(def.groups[1].edits[0].text, L"first text");
    EXPECT_EQ(def.groups[1].edits[0].height, 5);
    EXPECT_EQ(def.groups[2].edits[0].index, 0);
    EXPECT_EQ(def.groups[2].edits[0].x, 1);
    EXPECT_TRUE(host.errors.empty());
}

// Re-adding a known class and index replaces all four offsets, so offsets it does not give become
// 0. Its text is replaced only when a new one is given.
TEST_F(FormfitStore, AddControlForAKnownClassAndIndexReplacesOffsetsAndKeepsTheTextUnlessGivenOne) {
    Run(AddDialog, L"TMyDlg");
    Run(AddControl, L"TButton 2 Keep /X:10 /Y:20 /W:30 /H:40");
    Run(AddControl, L"TBUTTON 2 /W:5");
    // The reference stays valid because later commands change the group in place.
    const ControlGroup& group = Current().groups[0];
    ASSERT_EQ(Current().groupCount, 1);
    ASSERT_EQ(group.editCount, 1);
    EXPECT_EQ(group.edits[0].x, 0);
    EXPECT_EQ(group.edits[0].y, 0);
    EXPECT_EQ(group.edits[0].width, 5);
    EXPECT_EQ(group.edits[0].height, 0);
    EXPECT_STREQ(group.edits[0].text, L"Keep");
    Run(AddControl, L"TButton 2 New");
    EXPECT_STREQ(group.edits[0].text, L"New");
    EXPECT_EQ(group.edits[0].width, 0);
}

TEST_F(FormfitStore, AddControlRefusesAtFifteenGroupsOrThirtyOneEditsInAnyGroup) {
    Run(AddDialog, L"TMyDlg");
    for (int g = 0; g < 15; ++g) Run(AddControl, (L"TClass" + std::to_wstring(g) + L" 1").c_str());
    EXPECT_TRUE(host.errors.empty());
    EXPECT_EQ(Current().groupCount, 15);
    // With 15 groups, even an edit for an existing group is refused.
    Run(AddControl, L"TClass0 2");  // even a class that has its group
    EXPECT_EQ(host.errors, std::vector<std::wstring>{kMaxControls});
    EXPECT_EQ(Current().groups[0].editCount, 1);

    host.errors.clear();
    Run(AddDialog, L"TOther");
    for (int e = 1; e <= 31; ++e) Run(AddControl, (L"TButton " + std::to_wstring(e)).c_str());
    EXPECT_TRUE(host.errors.empty());
    EXPECT_EQ(Current().groups[0].editCount, 31);
    Run(AddControl, L"TEdit 1");  // another class is refused too
    // With 31 edits in one group, a merge into an existing edit is refused as well, so x stays 0.
    Run(AddControl, L"TButton 1 /X:9");  // and so is a merge
    EXPECT_EQ(host.errors, (std::vector<std::wstring>{kMaxControls, kMaxControls}));
    EXPECT_EQ(Current().groupCount, 1);
    EXPECT_EQ(Current().groups[0].edits[0].x, 0);
}

// /VISIBLE:1 gives visible, and any other value, even an empty one, gives hidden. /EXISTS:1 gives
// exists and 0 gives absent. The last type switch wins. /TEXT:1 and a bare /VISIBLE set no type,
// so the condition is not counted.
TEST_F(FormfitStore, AddConditionTypes) {
    struct Case {
        const wchar_t* args;
        LONG type;
    } cases[] = {
        {L"TButton 2 /VISIBLE:1", COND_VISIBLE},  {L"TButton 2 /VISIBLE:0", COND_HIDDEN},
        {L"TButton 2 /VISIBLE:2", COND_HIDDEN},   {L"TButton 2 /visible:", COND_HIDDEN},
        {L"TButton 2 /EXISTS:1", COND_EXISTS},    {L"TButton 2 /EXISTS:0", COND_ABSENT},
        {L"TButton 2 /TEXT", COND_TEXT},          {L"TButton 2 /TEXT /EXISTS:1", COND_EXISTS},
        {L"TButton 2 /EXISTS:1 /text", COND_TEXT}, {L"TButton 2 /TEXT:1 /VISIBLE", COND_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Narrow(c.args));
        // Each case gets a new dialog, so conditions[0] is the one just added.
        Run(AddDialog, L"TMyDlg");
        Run(AddCondition, c.args);
        EXPECT_EQ(Current().conditions[0].type, c.type);
        EXPECT_EQ(Current().conditionCount, c.type == COND_NONE ? 0 : 1);
    }
    EXPECT_TRUE(host.errors.empty());
}

// The index may be negative, and the third positional token is the condition text. Later tokens
// are ignored, and /PARENT sets onParent.
TEST_F(FormfitStore, AddConditionStoresClassIndexTextAndParent) {
    Run(AddDialog, L"TMyDlg");
    Run(AddCondition, L"/TEXT TStatic -3 \"Copy files\" surplus");
    Run(AddCondition, L"TButton 2 /VISIBLE:1 /PARENT");
    const DialogDef& def = Current();
    ASSERT_EQ(def.conditionCount, 2);
    EXPECT_STREQ(def.conditions[0].className, "TStatic");
    EXPECT_EQ(def.conditions[0].index, -3);
    EXPECT_STREQ(def.conditions[0].text, L"Copy files");
    EXPECT_EQ(def.conditions[0].onParent, 0);
    EXPECT_EQ(def.conditions[1].onParent, 1);
    EXPECT_EQ(def.conditions[1].index, 2);
}

TEST_F(FormfitStore, ATypelessConditionLeavesItsFieldsToTheNextConditionInTheSlot) {
    Run(AddDialog, L"TMyDlg");
    // With no type, the fields are written into the next slot without raising the count. The next
    // condition in that slot, given only a type, counts with them.
    Run(AddCondition, L"TPanel 4 hello /PARENT");
    EXPECT_EQ(Current().conditionCount, 0);
    Run(AddCondition, L"/EXISTS:1");
    ASSERT_EQ(Current().conditionCount, 1);
    const DialogCondition& c = Current().conditions[0];
    EXPECT_EQ(c.type, COND_EXISTS);
    EXPECT_EQ(c.onParent, 1);
    EXPECT_STREQ(c.className, "TPanel");
    EXPECT_EQ(c.index, 4);
    EXPECT_STREQ(c.text, L"hello");
}

TEST_F(FormfitStore, AFourthConditionIsRefused) {
    Run(AddDialog, L"TMyDlg");
    for (int i = 1; i <= 3; ++i) Run(AddCondition, (L"TButton " + std::to_wstring(i) + L" /EXISTS:1").c_str());
    EXPECT_TRUE(host.errors.empty());
    Run(AddCondition, L"TButton 4 /EXISTS:1");
    EXPECT_EQ(host.errors, std::vector<std::wstring>{kMaxConditions});
    EXPECT_EQ(Current().conditionCount, 3);
    // The slot after the three counted conditions stays without a type.
    EXPECT_EQ(Current().conditions[3].type, COND_NONE);
}

TEST_F(FormfitStore, AfterActivationTheCommandsDoNothingAndSayNothing) {
    Run(AddDialog, L"TMyDlg");
    Run(Activate, L"");
    ASSERT_EQ(DefinitionsFrozen(), 1);
    ASSERT_EQ(DefinitionCount(), 1);
    // An unchanged count of token reads shows that each command returns before reading its
    // arguments.
    int callsBefore = host.nextArgCalls;
    Run(AddDialog, L"TOther");
    Run(AddControl, L"TButton 1 /X:4");
    Run(AddCondition, L"TButton 1 /EXISTS:1");
    Run(Activate, L"/NARROW");
    EXPECT_EQ(host.nextArgCalls, callsBefore);
    EXPECT_TRUE(host.errors.empty());
    EXPECT_EQ(DefinitionCount(), 1);
    EXPECT_EQ(StoredDef(0).groupCount, 0);
    EXPECT_EQ(StoredDef(0).conditionCount, 0);
    EXPECT_EQ(StoredDef(1).kind, 0);
}

// Leading blanks and one sign are skipped, and digits are read up to the first non-digit. Nothing
// after the sign gives 0. Values wrap modulo 2^32, so 4294967297 = 2^32 + 1 gives 1.
TEST(FormfitParseInt, Values) {
    struct Case {
        const wchar_t* text;
        LONG value;
    } cases[] = {
        {L"", 0},
        {L"  -42z", -42},
        {L"+7", 7},
        {L"- 5", 0},
        {L"\t 12", 12},
        {L"abc", 0},
        {L"12 34", 12},
        {L"2147483647", 2147483647},
        {L"2147483648", (LONG)0x80000000u},  // wraps
        {L"4294967297", 1},
        {L"-0", 0},
        // Decimal digits of other scripts count with their own value.
        {L"\xFF11\xFF12", 12},          // full-width
        {L"1\xFF12" L"3", 123},
        {L"\x0663\x0664", 34},          // Arabic-Indic
        {L"-\x096A\x0968", -42},        // Devanagari
        {L"\x06F7", 7},                 // extended Arabic-Indic
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseInt(c.text), c.value) << Narrow(c.text);
    }
}

// Any token shaped as a slash, one letter, a colon and a value returns 1. Only an uppercase X, Y,
// W or H writes a field, through ParseInt, so "+" and "abc" write 0. An empty value, a missing
// slash or two letters return 0.
TEST(FormfitParseOffsetSwitch, ShapesAndFields) {
    const LONG U = 99;  // untouched
    struct Case {
        const wchar_t* token;
        int result;
        LONG x, y, width, height;
    } cases[] = {
        {L"/X:12", 1, 12, U, U, U}, {L"/Y:-3", 1, U, -3, U, U}, {L"/W:+20", 1, U, U, 20, U},
        {L"/H:7", 1, U, U, U, 7},   {L"/X:+", 1, 0, U, U, U},   {L"/X:abc", 1, 0, U, U, U},
        {L"/x:12", 1, U, U, U, U},  {L"/Q:12", 1, U, U, U, U},  {L"/X:", 0, U, U, U, U},
        {L"X:12", 0, U, U, U, U},   {L"/XX:1", 0, U, U, U, U},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.token));
        // 99 in every field shows which fields the call touched.
        ControlEdit offsets = {};
        offsets.x = offsets.y = offsets.width = offsets.height = U;
        EXPECT_EQ(ParseOffsetSwitch(offsets, c.token), c.result);
        EXPECT_EQ(offsets.x, c.x);
        EXPECT_EQ(offsets.y, c.y);
        EXPECT_EQ(offsets.width, c.width);
        EXPECT_EQ(offsets.height, c.height);
    }
}
