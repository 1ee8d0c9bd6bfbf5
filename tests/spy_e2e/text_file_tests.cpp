// formfit-spy reads a script in every encoding a Windows editor saves, with
// any line ends, and refuses a file that is no text. The files are written
// here byte by byte, as the editors write them.
#include <gtest/gtest.h>

#include "host_side.h"
#include "test_support.h"
#include "text_file.h"

namespace {

std::string Utf16Bytes(const std::wstring& text, bool bigEndian, bool mark) {
    std::string bytes;
    auto put = [&](wchar_t c) {
        char low = (char)(c & 0xFF), high = (char)(c >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    };
    if (mark) put(0xFEFF);
    for (wchar_t c : text) put(c);
    return bytes;
}

// The command lines as "number:text", one a line.
std::string LinesOf(const std::wstring& text) {
    std::string out;
    for (const ScriptLine& line : ScriptLines(text)) out += std::to_string(line.number) + ":" + Narrow(line.text) + "\n";
    return out;
}

const wchar_t kCrLf[] = L"# find\r\nAddDialog TFindDlg \"Suche \u00fcberall\"\r\n\r\nModifyDialogs\r\n";
const wchar_t kLf[] = L"# find\nAddDialog TFindDlg \"Suche \u00fcberall\"\n\nModifyDialogs\n";
const wchar_t kCr[] = L"# find\rAddDialog TFindDlg \"Suche \u00fcberall\"\r\rModifyDialogs";
const char kExpected[] = "2:AddDialog TFindDlg \"Suche \xc3\xbc" "berall\"\n4:ModifyDialogs\n";

}  // namespace

TEST(SpyTextFile, ReadsEveryEncodingAndLineEnd) {
    std::string utf8Lf = Narrow(kLf);  // Narrow writes UTF-8
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-16 LE with mark, CR LF", Utf16Bytes(kCrLf, false, true)},
        {"UTF-16 LE without mark, LF", Utf16Bytes(kLf, false, false)},
        {"UTF-16 BE with mark, CR", Utf16Bytes(kCr, true, true)},
        {"UTF-16 BE without mark, CR LF", Utf16Bytes(kCrLf, true, false)},
        {"UTF-8 with mark, CR LF", "\xEF\xBB\xBF" + Narrow(kCrLf)},
        {"UTF-8 without mark, LF", utf8Lf},
        {"UTF-8 without mark, CR", Narrow(kCr)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring text, why;
        ASSERT_TRUE(DecodeTextBytes(c.bytes, &text, &why)) << Narrow(why);
        EXPECT_EQ(LinesOf(text), kExpected);
    }
}

// A character whose low byte is zero (U+4E00, U+0100) puts a zero byte on
// the other side; the file is still UTF-16 by its many ASCII characters.
TEST(SpyTextFile, ReadsUtf16WithoutMarkWhoseTextHoldsZeroLowBytes) {
    const wchar_t text[] = L"AddDialog TFindDlg \"\u4E00 \u0100\"\nModifyDialogs\n";
    for (bool big : {false, true}) {
        std::wstring read, why;
        ASSERT_TRUE(DecodeTextBytes(Utf16Bytes(text, big, false), &read, &why)) << Narrow(why);
        EXPECT_EQ(read, text);
    }
}

TEST(SpyTextFile, ReadsTheAnsiCodePageWhenTheBytesAreNoUtf8) {
    // 0xE9 alone is no UTF-8; in the ANSI code page it is a letter.
    std::string bytes = "AddDialog TFindDlg \"Caf\xE9\"\r\n";
    wchar_t expected[64] = {};
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), (int)bytes.size(), expected, 63);
    std::wstring text, why;
    ASSERT_TRUE(DecodeTextBytes(bytes, &text, &why)) << Narrow(why);
    EXPECT_EQ(text, expected);
}

// Without a mark, the reading in which the lines begin with command words:
// a UTF-16 text of mostly Chinese comments has few zero bytes, and a UTF-8
// text with a stray NUL byte is still UTF-8. A stray character is kept, to be
// said on its line.
TEST(SpyTextFile, ReadsTheWayTheCommandWordsAreFound) {
    const std::wstring chinese =
        L"# \u8FD9\u662F\u4E00\u4E2A\u7528\u4E8E\u590D\u5236\u548C\u79FB\u52A8\u5BF9\u8BDD\u6846\u7684"
        L"\u542F\u52A8\u811A\u672C\uFF0C\u5B83\u8C03\u6574\u6309\u94AE\u7684\u4F4D\u7F6E\u548C\u5BBD\u5EA6\r\n"
        L"# \u7B2C\u4E8C\u884C\u6CE8\u91CA\uFF1A\u8BF7\u4E0D\u8981\u5220\u9664\u8FD9\u4E9B\u884C\uFF0C"
        L"\u5426\u5219\u5BF9\u8BDD\u6846\u5C06\u6062\u590D\u9ED8\u8BA4\u5E03\u5C40\r\n"
        L"AddDialog TFindDlg /W:40\r\nModifyDialogs\r\n";
    const std::wstring stray = std::wstring(L"AddDialog TFindDlg\r\n# half \xD800 here\r\nAddControl TButton 1 /X:5") +
                               L"\x01\x02\x03\x04\r\nModifyDialogs\r\n";
    const struct {
        const char* name;
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"UTF-16 LE without mark, Chinese comments", Utf16Bytes(chinese, false, false), chinese},
        {"UTF-16 BE without mark, Chinese comments", Utf16Bytes(chinese, true, false), chinese},
        {"UTF-16 with a lone surrogate and control characters", Utf16Bytes(stray, false, false), stray},
        {"UTF-8 with a stray NUL byte", std::string("AddDialog TFindDlg\0\r\nModifyDialogs\r\n", 35),
         std::wstring(L"AddDialog TFindDlg\0\r\nModifyDialogs\r\n", 35)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring text, why;
        ASSERT_TRUE(DecodeTextBytes(c.bytes, &text, &why)) << Narrow(why);
        EXPECT_EQ(text, c.text);
    }
}

// A file is no text only when none of its lines can be read.
TEST(SpyTextFile, RefusesBytesThatAreNoText) {
    static const char kPng[] = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0\0\0\x01\0\x08\x06\0\0\0";
    std::string png(kPng, sizeof kPng - 1);
    std::string controls;
    for (int i = 0; i < 64; ++i) controls += (char)(i % 2 ? 'A' + i % 26 : 1 + i % 8);
    std::string utf16Nul = Utf16Bytes(std::wstring(L"AddDialog T\0x\nModif\x01\n", 21), false, true);
    const char* noLine = "this is no text file: none of its lines can be read as text";
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"an image", png, "this is no text file: it holds NUL bytes, and read as UTF-16 or as 8-bit text none of its "
                          "lines begins with a command"},
        {"UTF-16 whose every line holds a NUL or control character", utf16Nul, noLine},
        {"control characters without NUL", controls, noLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring text, why;
        EXPECT_FALSE(DecodeTextBytes(c.bytes, &text, &why));
        EXPECT_NE(Narrow(why).find(c.why), std::string::npos) << Narrow(why);
    }
    // One line that can be read is enough: the others' characters are findings.
    std::wstring text, why;
    EXPECT_TRUE(DecodeTextBytes("AddDialog TFindDlg \x07\x01\x02\x03\r\nModifyDialogs\r\n", &text, &why)) << Narrow(why);
}
