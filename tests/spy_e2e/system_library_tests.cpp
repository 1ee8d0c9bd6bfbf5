// The spy loads Windows' own DLLs from the system folder, also when a DLL of
// the same name lies where a bare name would find it first (here a folder
// named by SetDllDirectoryW, which the search tries before the system
// folder, as it tries the program's own folder and the current one).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "system_library.h"
#include "test_support.h"

namespace {

std::wstring ModulePath(HMODULE module) {
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(module, path, MAX_PATH);
    return path;
}

std::wstring SystemPath(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = L"";
    GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\" + name;
}

bool SamePath(const std::wstring& a, const std::wstring& b) { return lstrcmpiW(a.c_str(), b.c_str()) == 0; }

}  // namespace

TEST(SystemLibrary, ComesFromTheSystemFolderAlone) {
    const wchar_t* name = L"dwmapi.dll";
    ASSERT_EQ(GetModuleHandleW(name), nullptr) << "already loaded: the test would see nothing";
    std::wstring folder = MakeTempDir(L"planted");
    std::wstring planted = folder + L"\\" + name;
    ASSERT_TRUE(CopyFileW(BinFile(L"quorvel_testplugin.dll").c_str(), planted.c_str(), FALSE));
    ASSERT_TRUE(SetDllDirectoryW(folder.c_str()));

    // A bare name takes the planted file: the fixture can show the fault.
    HMODULE bare = LoadLibraryW(name);
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(SamePath(ModulePath(bare), planted)) << Narrow(ModulePath(bare));
    FreeLibrary(bare);
    ASSERT_EQ(GetModuleHandleW(name), nullptr);

    const struct {
        const char* way;
        HMODULE (*load)(const wchar_t*);
    } ways[] = {
        {"as this loader allows", [](const wchar_t* n) { return LoadSystemLibrary(n); }},
        {"with the search flag", [](const wchar_t* n) { return LoadSystemLibraryWith(n, true); }},
        {"by the full path, as without the search flag", [](const wchar_t* n) { return LoadSystemLibraryWith(n, false); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        HMODULE module = w.load(name);
        ASSERT_NE(module, nullptr);
        EXPECT_TRUE(SamePath(ModulePath(module), SystemPath(name))) << Narrow(ModulePath(module));
        FreeLibrary(module);
    }
    SetDllDirectoryW(nullptr);

    // Only a bare name is taken.
    const std::wstring withFolder = folder + L"\\" + name;
    const wchar_t* refused[] = {L"", withFolder.c_str(), L"..\\dwmapi.dll", L"sub/dwmapi.dll", L"C:dwmapi.dll"};
    for (const wchar_t* path : refused) {
        SCOPED_TRACE(Narrow(path));
        EXPECT_EQ(LoadSystemLibraryWith(path, true), nullptr);
        EXPECT_EQ(LoadSystemLibraryWith(path, false), nullptr);
    }
    EXPECT_EQ(LoadSystemLibrary(nullptr), nullptr);
}
