// Both plug-ins carry a version resource that Windows can read.
#include <gtest/gtest.h>

#include "test_support.h"

namespace {

// Looks up one named string in the single language and code-page block written into the query, and
// answers an empty text when the lookup fails or yields null, so a missing entry shows as a
// mismatch.
std::wstring VersionString(const std::vector<BYTE>& block, const wchar_t* name) {
    wchar_t query[96];
    swprintf(query, 96, L"\\StringFileInfo\\040904b0\\%ls", name);
    wchar_t* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), query, (void**)&value, &length) || !value) return L"";
    return value;
}

class VersionResource : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(VersionResource, NamesProductVersionAndPurpose) {
    std::wstring path = BinFile(GetParam());
    DWORD ignored = 0;
    // A size of 0 means the file could not be read or has no version resource; the assertion stops
    // the test before a zero-size block is used.
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u) << Narrow(path);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", (void**)&fixed, &length));
    EXPECT_EQ(0xFEEF04BDu, fixed->dwSignature);
    EXPECT_EQ((DWORD)VFT_DLL, fixed->dwFileType);
    EXPECT_EQ(L"Quorvel plug-ins", VersionString(block, L"ProductName"));
    EXPECT_EQ(std::wstring(GetParam()), VersionString(block, L"OriginalFilename"));
    EXPECT_FALSE(VersionString(block, L"FileDescription").empty());
    std::wstring version = VersionString(block, L"FileVersion");
    wchar_t fromFixed[32];
    // The three parts come from the fixed block: dwFileVersionMS 0x00020005 and dwFileVersionLS
    // 0x00030000 give "2.5.3", since the low word of dwFileVersionLS is left out.
    swprintf(fromFixed, 32, L"%u.%u.%u", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
             HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(std::wstring(fromFixed), version);
}

// Runs the test once for each listed plug-in, with GetParam() giving its file name.
INSTANTIATE_TEST_SUITE_P(Plugins, VersionResource,
                         ::testing::Values(L"quorvel_formfit.dll", L"quorvel_probe.dll"));

}  // namespace
