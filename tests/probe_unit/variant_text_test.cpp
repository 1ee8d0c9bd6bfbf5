// Text forms of the property values that WMI hands back.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "../../probe/wmi_value.h"
#include "test_support.h"

namespace {

struct VariantCase {
    const char* label;
    VARTYPE type;
    long long number;  // stored into the member that the type uses
    const wchar_t* expected;  // nullptr: no text form, nothing written
};

VARIANT Make(const VariantCase& c) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = c.type;
    switch (c.type) {
        case VT_I2: V_I2(&v) = (SHORT)c.number; break;
        case VT_I4: V_I4(&v) = (LONG)c.number; break;
        case VT_BOOL: V_BOOL(&v) = (VARIANT_BOOL)c.number; break;
        case VT_UI1: V_UI1(&v) = (BYTE)c.number; break;
        case VT_UI2: V_UI2(&v) = (USHORT)c.number; break;
        case VT_UI4: V_UI4(&v) = (ULONG)c.number; break;
        case VT_INT: V_INT(&v) = (INT)c.number; break;
        case VT_UINT: V_UINT(&v) = (UINT)c.number; break;
        case VT_I8: V_I8(&v) = c.number; break;
        case VT_UI8: V_UI8(&v) = (ULONGLONG)c.number; break;
        case VT_I1: V_I1(&v) = (CHAR)c.number; break;
        case VT_R4: V_R4(&v) = 8.5f; break;
        case VT_R8: V_R8(&v) = 8.5; break;
        case VT_DATE: V_DATE(&v) = 45000.5; break;
        default: V_I8(&v) = c.number; break;
    }
    return v;
}

class VariantTextTest : public ::testing::TestWithParam<VariantCase> {};

TEST_P(VariantTextTest, WritesItsTextOrNothing) {
    const VariantCase& c = GetParam();
    VARIANT v = Make(c);
    wchar_t result[32];
    for (wchar_t& ch : result) ch = L'#';
    bool written = WriteVariantText(&v, result, 32);
    if (!c.expected) {
        EXPECT_FALSE(written);
        EXPECT_EQ(L'#', result[0]) << "nothing is written for this type";
    } else {
        EXPECT_TRUE(written);
        EXPECT_STREQ(c.expected, result);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, VariantTextTest,
    ::testing::Values(
        VariantCase{"i2", VT_I2, -12, L"-12"}, VariantCase{"i4", VT_I4, INT_MIN, L"-2147483648"},
        VariantCase{"bool_true", VT_BOOL, VARIANT_TRUE, L"-1"}, VariantCase{"bool_false", VT_BOOL, VARIANT_FALSE, L"0"},
        VariantCase{"ui1", VT_UI1, 255, L"255"}, VariantCase{"ui2", VT_UI2, 65535, L"65535"},
        // Unsigned 32-bit values stay positive.
        VariantCase{"ui4_max", VT_UI4, 4294967295LL, L"4294967295"},
        VariantCase{"ui4_high", VT_UI4, 2147483648LL, L"2147483648"},
        VariantCase{"uint_max", VT_UINT, 4294967295LL, L"4294967295"},
        VariantCase{"int", VT_INT, -7, L"-7"},
        // 64-bit values whole.
        VariantCase{"i8_min", VT_I8, LLONG_MIN, L"-9223372036854775808"},
        VariantCase{"i8_big", VT_I8, 82252800000LL, L"82252800000"},
        VariantCase{"ui8_max", VT_UI8, -1LL, L"18446744073709551615"},
        // No text form.
        VariantCase{"empty", VT_EMPTY, 0, nullptr}, VariantCase{"null", VT_NULL, 0, nullptr},
        VariantCase{"r4", VT_R4, 0, nullptr}, VariantCase{"r8", VT_R8, 0, nullptr},
        VariantCase{"date", VT_DATE, 0, nullptr}, VariantCase{"cy", VT_CY, 5, nullptr},
        VariantCase{"i1", VT_I1, -3, nullptr}, VariantCase{"array_of_i4", VT_ARRAY | VT_I4, 0, nullptr},
        VariantCase{"byref_i4", VT_BYREF | VT_I4, 0, nullptr}),
    [](const ::testing::TestParamInfo<VariantCase>& info) { return std::string(info.param.label); });

TEST(VariantText, StringIsCutToTheCapacityWithItsTerminator) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = SysAllocString(L"Microsoft Windows 7 Professional");
    struct {
        int capacity;
        const wchar_t* expected;
    } cases[] = {{1, L""}, {4, L"Mic"}, {64, L"Microsoft Windows 7 Professional"}};
    for (const auto& c : cases) {
        wchar_t result[72];
        for (wchar_t& ch : result) ch = L'#';
        EXPECT_TRUE(WriteVariantText(&v, result, c.capacity));
        EXPECT_STREQ(c.expected, result);
        for (int i = c.capacity; i < 72; ++i) ASSERT_EQ(L'#', result[i]) << "capacity " << c.capacity;
    }
    VariantClear(&v);

    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = nullptr;  // a null BSTR is the empty string
    wchar_t result[4] = {L'#', L'#', L'#', L'#'};
    EXPECT_TRUE(WriteVariantText(&v, result, 4));
    EXPECT_STREQ(L"", result);
}

}  // namespace
