// Number conversions of the probe library and the bounded result writer.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "../../probe/number_text.h"
#include "test_support.h"

namespace {

struct ParseCase {
    const wchar_t* text;
    int expected;
};

class ParseNumberTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberTest, ConvertsLikeTheScriptsExpect) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(c.expected, ParseNumber(c.text, 77)) << "text \"" << Narrow(c.text) << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseNumberTest,
    ::testing::Values(
        ParseCase{L"42", 42}, ParseCase{L"0x1A", 26}, ParseCase{L"0X1a", 26}, ParseCase{L"017", 15},
        ParseCase{L"08", 0},       // octal stops at the 8
        ParseCase{L"0", 0}, ParseCase{L"-0x10", -16}, ParseCase{L"+12", 12}, ParseCase{L"12abc", 12},
        ParseCase{L"abc", 0}, ParseCase{L"   ", 0}, ParseCase{L"0x", 0}, ParseCase{L"0xg", 0},
        ParseCase{L"- 5", 0},      // no blanks after the sign
        ParseCase{L"\t\r\n 7", 7},  // controls and blanks before the number are skipped
        ParseCase{L"7 8", 7},
        // Wrap-arounds: 64-bit accumulation, low 32 bits read as signed.
        ParseCase{L"4294967297", 1}, ParseCase{L"0xFFFFFFFF", -1}, ParseCase{L"2147483648", INT_MIN},
        ParseCase{L"-2147483648", INT_MIN}, ParseCase{L"-4294967295", 1},
        ParseCase{L"18446744073709551617", 1},  // 2^64 + 1 wraps in the 64-bit accumulator too
        ParseCase{L"0x100000005", 5}));

TEST(ParseNumberFallback, EmptyOrOversizedTextAnswersTheDefault) {
    EXPECT_EQ(-9, ParseNumber(L"", -9));
    EXPECT_EQ(-9, ParseNumber(nullptr, -9));
    // 127 bytes leave room for the terminator; 128 do not.
    std::wstring fits(126, L' ');
    fits += L"5";
    EXPECT_EQ(5, ParseNumber(fits.c_str(), -9));
    std::wstring tooLong(127, L' ');
    tooLong += L"5";
    EXPECT_EQ(-9, ParseNumber(tooLong.c_str(), -9));
    EXPECT_EQ(-9, ParseNumber(std::wstring(300, L'1').c_str(), -9));
}

TEST(FormatNumber, WritesDecimalIntoTwelveCharacters) {
    struct {
        int value;
        const wchar_t* text;
    } cases[] = {{0, L"0"}, {7, L"7"}, {-1, L"-1"}, {INT_MAX, L"2147483647"}, {INT_MIN, L"-2147483648"}};
    for (const auto& c : cases) {
        wchar_t buffer[13];
        for (wchar_t& ch : buffer) ch = L'#';
        EXPECT_EQ(buffer, FormatNumber(c.value, buffer));
        EXPECT_STREQ(c.text, buffer);
        EXPECT_EQ(L'#', buffer[12]) << "written past the twelfth character";
    }
}

TEST(FormatNumber64, WritesWholeSixtyFourBitValues) {
    wchar_t buffer[FORMAT_NUMBER64_CHARS];
    EXPECT_STREQ(L"18446744073709551615", FormatUnsigned64(ULLONG_MAX, buffer));
    EXPECT_STREQ(L"-9223372036854775808", FormatSigned64(LLONG_MIN, buffer));
    EXPECT_STREQ(L"9223372036854775807", FormatSigned64(LLONG_MAX, buffer));
    EXPECT_STREQ(L"0", FormatUnsigned64(0, buffer));
}

TEST(WriteResult, CutsToTheCapacityWithItsTerminator) {
    struct {
        int capacity;
        const wchar_t* expected;
    } cases[] = {{1, L""}, {2, L"a"}, {4, L"abc"}, {5, L"abcd"}, {9, L"abcd"}};
    for (const auto& c : cases) {
        wchar_t buffer[12];
        for (wchar_t& ch : buffer) ch = L'#';
        WriteResult(buffer, c.capacity, L"abcd");
        EXPECT_STREQ(c.expected, buffer) << "capacity " << c.capacity;
        for (int i = c.capacity; i < 12; ++i) EXPECT_EQ(L'#', buffer[i]) << "capacity " << c.capacity << " at " << i;
    }
    wchar_t untouched[2] = {L'#', L'#'};
    WriteResult(untouched, 0, L"abcd");
    WriteResult(untouched, -5, L"abcd");
    EXPECT_EQ(L'#', untouched[0]);
}

}  // namespace
