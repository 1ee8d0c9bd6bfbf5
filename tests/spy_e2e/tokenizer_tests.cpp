// The spy splits argument text as the stand-in host does: the same tokens,
// kinds and progress for blanks, quotes, switches and short token buffers.
#include <gtest/gtest.h>

#include "host_side.h"
#include "standin_host.h"
#include "test_support.h"

TEST(SpyTokenizer, AgreesWithTheStandInHost) {
    const wchar_t* texts[] = {
        L"",
        L"   \t ",
        L"TButton 3 /X:20 /W:-20",
        L"  AddDialog\tTMyDlg \"New title\" /SAVE:15  ",
        L"\"/not a switch\" /\"quoted switch\" x\"y z\"w",
        L"unclosed \"quote runs to the end",
        L"line\r\nbreaks\nare blanks",
        L"\"\" empty \"\"",
        L"a_rather_long_token_that_does_not_fit_into_a_small_buffer /NARROW",
    };
    const int sizes[] = {128, 16, 2, 0};  // token buffer sizes in bytes
    for (const wchar_t* text : texts) {
        for (int bytes : sizes) {
            SCOPED_TRACE(::testing::Message() << Narrow(text) << " in " << bytes << " bytes");
            wchar_t spyArgs[128], hostArgs[128];
            lstrcpynW(spyArgs, text, 128);
            lstrcpynW(hostArgs, text, 128);
            for (int step = 0; step < 20; ++step) {
                wchar_t spyToken[64], hostToken[64];
                wmemset(spyToken, L'#', 63);
                wmemset(hostToken, L'#', 63);
                spyToken[63] = hostToken[63] = 0;
                int spyKind = HostStyleNextToken(spyArgs, bytes ? spyToken : nullptr, bytes);
                int hostKind = StandInHost::NextToken(hostArgs, bytes ? hostToken : nullptr, bytes);
                ASSERT_EQ(spyKind, hostKind);
                EXPECT_EQ(0, wmemcmp(spyToken, hostToken, 64)) << Narrow(spyToken) << " / " << Narrow(hostToken);
                EXPECT_STREQ(Narrow(spyArgs).c_str(), Narrow(hostArgs).c_str());
                if (spyKind == 0) break;
            }
        }
    }
}
