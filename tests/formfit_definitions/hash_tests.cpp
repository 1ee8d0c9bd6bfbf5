/*
 * Tests TextHash on worked values, and the layout text that ComputeLayoutHash hashes. That text is
 * the dialog class followed, for each condition, by its class and index and then either a type tag
 * with its value or the condition text.
 */
#include "store_fixture.h"

#include "../../formfit/position_memory.h"

TEST(FormfitTextHash, WorkedValues) {
    EXPECT_EQ(TextHash("a", 0), 0xFFF3E061u);
    EXPECT_EQ(TextHash("ab", 0), 0x83DB60C5u);
    EXPECT_EQ(TextHash("abc", 0), 0x17B650ADu);
    // The second argument is the starting value, so one hash can be continued over more text.
    EXPECT_EQ(TextHash("1920x1080", 0x17B650ADu), 0x5308CDA0u);
    // Empty text returns the starting value unchanged.
    EXPECT_EQ(TextHash("", 0x12345678u), 0x12345678u);
    // Bytes above 127 count as unsigned: 0xE9 - (0xE9 << 13).
    EXPECT_EQ(TextHash("\xE9", 0), 0xFFE2E0E9u);
}

TEST_F(FormfitStore, LayoutTextIsTheClassFollowedByEachCondition) {
    // /SAVE, /X, the title, controls and /PARENT leave no trace in the layout text.
    Run(AddDialog, L"TInpComboDlg /SAVE:15 /X:5 Title");
    Run(AddControl, L"TButton 1 /X:3");
    Run(AddCondition, L"TButton 2 /VISIBLE:1 /PARENT");
    char text[2048];
    LayoutText(Current(), text, sizeof(text));
    EXPECT_STREQ(text, "TInpComboDlgTButton2VIS1");
    EXPECT_EQ(ComputeLayoutHash(Current()), TextHash("TInpComboDlgTButton2VIS1", 0));

    Run(AddCondition, L"TEdit -1 /VISIBLE:0");
    Run(AddCondition, L"TList 0 /EXISTS:1");
    LayoutText(Current(), text, sizeof(text));
    EXPECT_STREQ(text, "TInpComboDlgTButton2VIS1TEdit-1VIS0TList0EXI1");

    Run(AddDialog, L"TDlg");
    Run(AddCondition, L"TStatic 3 /EXISTS:0");
    Run(AddCondition, L"TLabel 1 \"Copy to\" /TEXT");
    LayoutText(Current(), text, sizeof(text));
    EXPECT_STREQ(text, "TDlgTStatic3EXI0TLabel1Copy to");

    // Text is cut to the buffer, terminator included.
    char small[8];
    // 8 bytes keep 7 characters and the terminator.
    LayoutText(Current(), small, sizeof(small));
    EXPECT_STREQ(small, "TDlgTSt");

    // Kinds without class and without conditions have an empty layout text.
    Run(AddDialog, L"DIALOG_COPYMOVE_PINNED /SAVE:1");
    // The pinned kind has no class and no condition. Its text is empty, so the hash is the
    // starting value 0.
    EXPECT_EQ(ComputeLayoutHash(Current()), 0u);
}
