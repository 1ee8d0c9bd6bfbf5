// formfit-spy carries the plug-ins' version, in its version resource and on
// its command line, and a manifest that declares it DPI aware per monitor.
#include "spy_fixture.h"

namespace {

struct Version {
    std::wstring text;  // FileVersion
    DWORD fixedMS = 0, fixedLS = 0, fileType = 0;
    std::wstring originalName;
};

Version VersionOf(const wchar_t* file) {
    Version version;
    std::wstring path = BinFile(file);
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    std::vector<BYTE> block(size ? size : 1);
    if (!size || !GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return version;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block.data(), L"\\", (void**)&fixed, &length) && fixed) {
        version.fixedMS = fixed->dwFileVersionMS;
        version.fixedLS = fixed->dwFileVersionLS;
        version.fileType = fixed->dwFileType;
    }
    wchar_t* value = nullptr;
    if (VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\FileVersion", (void**)&value, &length) && value)
        version.text = value;
    if (VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\OriginalFilename", (void**)&value, &length) && value)
        version.originalName = value;
    return version;
}

}  // namespace

TEST_F(SpyE2E, TheSpyHasThePlugInsVersion) {
    Version spy = VersionOf(L"formfit-spy.exe");
    ASSERT_FALSE(spy.text.empty());
    EXPECT_EQ(spy.fileType, (DWORD)VFT_APP);
    EXPECT_EQ(spy.originalName, L"formfit-spy.exe");
    for (const wchar_t* plugin : {L"quorvel_formfit.dll", L"quorvel_probe.dll"}) {
        SCOPED_TRACE(Narrow(plugin));
        Version dll = VersionOf(plugin);
        EXPECT_EQ(spy.text, dll.text);
        EXPECT_EQ(spy.fixedMS, dll.fixedMS);
        EXPECT_EQ(spy.fixedLS, dll.fixedLS);
    }
    SpyRun run = RunSpy(L"--version");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.out, "formfit-spy " + Narrow(spy.text) + "\n");
}

TEST_F(SpyE2E, TheSpysManifestDeclaresItDpiAwarePerMonitor) {
    HMODULE image = LoadLibraryExW(BinFile(L"formfit-spy.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(image, nullptr);
    HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // the process manifest
    ASSERT_NE(found, nullptr);
    std::string manifest(static_cast<const char*>(LockResource(LoadResource(image, found))), SizeofResource(image, found));
    FreeLibrary(image);
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos) << manifest;
}
