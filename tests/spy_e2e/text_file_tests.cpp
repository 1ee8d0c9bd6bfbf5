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

TEST(SpyTextFile, RefusesBytesThatAreNoText) {
    static const char kPng[] = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0\0\0\x01\0\x08\x06\0\0\0";
    std::string png(kPng, sizeof kPng - 1);
    std::string controls;
    for (int i = 0; i < 64; ++i) controls += (char)(i % 2 ? 'A' + i % 26 : 1 + i % 8);
    std::string utf16Nul = Utf16Bytes(std::wstring(L"AddDialog T\0x\nModifyDialogs\n", 28), false, true);
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"an image", png, "this is no text file: it holds NUL bytes that are no UTF-16 text"},
        {"UTF-16 with a NUL character", utf16Nul, "NUL bytes that are no UTF-16 text"},
        {"control characters without NUL", controls, "this is no text file: 32 of its 64 characters are control"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring text, why;
        EXPECT_FALSE(DecodeTextBytes(c.bytes, &text, &why));
        EXPECT_NE(Narrow(why).find(c.why), std::string::npos) << Narrow(why);
    }
    // One stray control character is a mistake inside a text, not a binary file.
    std::wstring text, why;
    EXPECT_TRUE(DecodeTextBytes("AddDialog TFindDlg \x07\r\nModifyDialogs\r\n", &text, &why)) << Narrow(why);
}
