// Text forms of the property values that WMI hands back, by their VARIANT
// type and their declared CIM type.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "../../probe/wmi_value.h"
#include "test_support.h"

namespace {

// One row: a VARIANT type, the raw number stored for it, the expected text, and the CIM type the
// property declares.
struct VariantCase {
    const char* label;
    VARTYPE type;
    long long number;  // stored into the member that the type uses
    const wchar_t* expected;  // nullptr: no text form, nothing written
    // CIM_EMPTY stands for no declared type, so the VARIANT type alone decides the text.
    CIMTYPE cim = CIM_EMPTY;  // the type WMI declares for the property
};

// Builds a VARIANT whose member matches its type; nothing is allocated, so the result needs no
// VariantClear.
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
        // The floating and date types get fixed values whatever the row's number; every row of
        // these types expects no text.
        case VT_R4: V_R4(&v) = 8.5f; break;
        case VT_R8: V_R8(&v) = 8.5; break;
        case VT_DATE: V_DATE(&v) = 45000.5; break;
        // Every other type, including empty, null, currency, array and by-reference rows, gets the
        // raw number in the 64-bit member.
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
    // A false result must leave the buffer alone, which the '#' in the first character shows.
    bool written = WriteVariantText(&v, c.cim, result, 32);
    if (!c.expected) {
        EXPECT_FALSE(written);
        EXPECT_EQ(L'#', result[0]) << "nothing is written for this type";
    } else {
        EXPECT_TRUE(written);
        EXPECT_STREQ(c.expected, result);
    }
}

// By the rows, the declared CIM type turns VT_I4 values unsigned: -1 reads as 4294967295 and
// INT_MIN as 2147483648, while a VT_BOOL true reads as -1, and VT_I1 has no text even with
// CIM_SINT8.
INSTANTIATE_TEST_SUITE_P(
    Types, VariantTextTest,
    ::testing::Values(
        VariantCase{"i2", VT_I2, -12, L"-12"}, VariantCase{"i4", VT_I4, INT_MIN, L"-2147483648"},
        // WMI hands unsigned 32-bit properties over as VT_I4: the declared
        // type alone says that they are unsigned.
        VariantCase{"i4_uint32_max", VT_I4, -1, L"4294967295", CIM_UINT32},
        VariantCase{"i4_uint32_high", VT_I4, INT_MIN, L"2147483648", CIM_UINT32},
        VariantCase{"i4_uint32_small", VT_I4, 1033, L"1033", CIM_UINT32},
        VariantCase{"i4_sint32", VT_I4, -1, L"-1", CIM_SINT32},
        VariantCase{"i4_uint16", VT_I4, 65535, L"65535", CIM_UINT16},
        // Signed 8-bit properties come as VT_I2 from WMI.
        VariantCase{"i2_sint8", VT_I2, -5, L"-5", CIM_SINT8},
        VariantCase{"ui1_uint8", VT_UI1, 200, L"200", CIM_UINT8},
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
        VariantCase{"i1", VT_I1, -3, nullptr}, VariantCase{"i1_sint8", VT_I1, -3, nullptr, CIM_SINT8},
        VariantCase{"array_of_i4", VT_ARRAY | VT_I4, 0, nullptr},
        VariantCase{"array_of_uint32", VT_ARRAY | VT_I4, 0, nullptr, CIM_UINT32 | CIM_FLAG_ARRAY},
        VariantCase{"byref_i4", VT_BYREF | VT_I4, 0, nullptr}),
    [](const ::testing::TestParamInfo<VariantCase>& info) { return std::string(info.param.label); });

// Capacity 1 leaves room for just the terminator, and capacity 4 keeps "Mic"; nothing past the
// capacity is ever written.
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
        EXPECT_TRUE(WriteVariantText(&v, CIM_STRING, result, c.capacity));
        EXPECT_STREQ(c.expected, result);
        for (int i = c.capacity; i < 72; ++i) ASSERT_EQ(L'#', result[i]) << "capacity " << c.capacity;
    }
    // Frees the string and leaves the VARIANT empty, so it can be reused for the null-string case.
    VariantClear(&v);

    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = nullptr;  // a null BSTR is the empty string
    wchar_t result[4] = {L'#', L'#', L'#', L'#'};
    EXPECT_TRUE(WriteVariantText(&v, CIM_STRING, result, 4));
    EXPECT_STREQ(L"", result);
}

// A result object with a few properties, answering Get as WMI does: a
// copy of the value and the declared type, or WBEM_E_NOT_FOUND.
class FakeObject : public IWbemClassObject {
public:
    // One property: its name, the VARIANT type and number or text Get hands back, and its declared
    // CIM type.
    struct Property {
        const wchar_t* name;
        VARTYPE type;
        LONG number;
        const wchar_t* text;
        CIMTYPE cim;
    };
    explicit FakeObject(std::vector<Property> properties) : properties_(std::move(properties)) {}

    // Counts every Get call, failed lookups included.
    int gets = 0;
    // Whether the most recent Get asked for the declared type.
    bool typeAsked = false;

    // Looks the name up case-insensitively with lstrcmpiW and answers the first match.
    HRESULT STDMETHODCALLTYPE Get(LPCWSTR name, LONG, VARIANT* value, CIMTYPE* type, LONG* flavor) override {
        ++gets;
        typeAsked = type != nullptr;
        for (const Property& p : properties_) {
            if (lstrcmpiW(p.name, name) != 0) continue;
            V_VT(value) = p.type;
            if (p.type == VT_BSTR)
                V_BSTR(value) = SysAllocString(p.text);
            else
                V_I4(value) = p.number;  // VT_I2 and VT_BOOL read the low half
            if (type) *type = p.cim;
            if (flavor) *flavor = WBEM_FLAVOR_ORIGIN_PROPAGATED;
            return WBEM_S_NO_ERROR;
        }
        if (type) *type = CIM_UINT32;  // nothing a caller may rely on after a failure
        return WBEM_E_NOT_FOUND;
    }

    // Refuses every interface, so only the methods called directly work.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed reference counts: the object is a stack local and Release never deletes it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // Every remaining method answers E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE GetQualifierSet(IWbemQualifierSet**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Put(LPCWSTR, LONG, VARIANT*, CIMTYPE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Delete(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetNames(LPCWSTR, LONG, VARIANT*, SAFEARRAY**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BeginEnumeration(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Next(LONG, BSTR*, VARIANT*, CIMTYPE*, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EndEnumeration() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPropertyQualifierSet(LPCWSTR, IWbemQualifierSet**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IWbemClassObject**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetObjectText(LONG, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SpawnDerivedClass(LONG, IWbemClassObject**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SpawnInstance(LONG, IWbemClassObject**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CompareTo(LONG, IWbemClassObject*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPropertyOrigin(LPCWSTR, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InheritsFrom(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMethod(LPCWSTR, LONG, IWbemClassObject**, IWbemClassObject**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE PutMethod(LPCWSTR, LONG, IWbemClassObject*, IWbemClassObject*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DeleteMethod(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BeginMethodEnumeration(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE NextMethod(LONG, BSTR*, IWbemClassObject**, IWbemClassObject**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE EndMethodEnumeration() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMethodQualifierSet(LPCWSTR, IWbemQualifierSet**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMethodOrigin(LPCWSTR, BSTR*) override { return E_NOTIMPL; }

private:
    std::vector<Property> properties_;
};

// A declared CIM_UINT64 value arrives as a string and is written as it comes, like the datetime; a
// VT_I4 with CIM_UINT32 is read unsigned.
TEST(ObjectProperty, ReadsTheValueWithItsDeclaredType) {
    // How Windows hands over Win32_OperatingSystem's properties.
    FakeObject os({{L"MaxNumberOfProcesses", VT_I4, -1, nullptr, CIM_UINT32},
                   {L"OSLanguage", VT_I4, 1033, nullptr, CIM_UINT32},
                   {L"CurrentTimeZone", VT_I2, -300, nullptr, CIM_SINT16},
                   {L"Primary", VT_BOOL, VARIANT_TRUE, nullptr, CIM_BOOLEAN},
                   {L"Caption", VT_BSTR, 0, L"Windows 11 Pro", CIM_STRING},
                   {L"FreePhysicalMemory", VT_BSTR, 0, L"8251924", CIM_UINT64},
                   {L"InstallDate", VT_BSTR, 0, L"20240101120000.000000+060", CIM_DATETIME},
                   {L"Signed", VT_I4, -7, nullptr, CIM_SINT32}});
    struct {
        const wchar_t* property;
        const wchar_t* expected;  // nullptr: nothing written
    } cases[] = {{L"MaxNumberOfProcesses", L"4294967295"},
                 {L"OSLanguage", L"1033"},
                 {L"CurrentTimeZone", L"-300"},
                 {L"Primary", L"-1"},
                 {L"Caption", L"Windows 11 Pro"},
                 {L"FreePhysicalMemory", L"8251924"},
                 {L"InstallDate", L"20240101120000.000000+060"},
                 {L"Signed", L"-7"},
                 {L"NoSuchProperty", nullptr}};
    for (const auto& c : cases) {
        wchar_t result[40];
        for (wchar_t& ch : result) ch = L'#';
        // Reset before each case, so the check below proves that this lookup, the missing one
        // included, asked for the declared type.
        os.typeAsked = false;
        bool written = WriteObjectProperty(&os, c.property, result, 40);
        EXPECT_TRUE(os.typeAsked) << Narrow(c.property) << ": the declared type is asked for";
        if (!c.expected) {
            EXPECT_FALSE(written) << Narrow(c.property);
            EXPECT_EQ(L'#', result[0]) << Narrow(c.property);
        } else {
            EXPECT_TRUE(written) << Narrow(c.property);
            EXPECT_STREQ(c.expected, result) << Narrow(c.property);
        }
    }
    // Nine cases give nine Get calls: each property, even a missing one, is looked up exactly
    // once.
    EXPECT_EQ(9, os.gets);
}

}  // namespace
