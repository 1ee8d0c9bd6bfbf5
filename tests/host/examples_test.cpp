// Every example script runs to its end in the stand-in host, with both
// plug-ins beside it as a user would put them: an example that no longer
// matches the plug-ins or the host fails here, not in front of a user.
#include <gtest/gtest.h>

#include "process_run.h"
#include "test_support.h"

namespace {

std::vector<std::wstring> ExampleScripts() {
    return FileNamesMatching(L"Z:" + Widen(QUORVEL_SOURCE_DIR) + L"/examples/*.qvs");
}

TEST(Examples, EachScriptRunsToItsEnd) {
    std::vector<std::wstring> scripts = ExampleScripts();
    ASSERT_FALSE(scripts.empty());
    for (const std::wstring& name : scripts) {
        SCOPED_TRACE(Narrow(name));
        std::wstring dir = MakeTempDir(L"example");
        CopyFileTo(L"Z:" + Widen(QUORVEL_SOURCE_DIR) + L"/examples/" + name, dir);
        CopyFileTo(BinFile(L"quorvel_formfit.dll"), dir);
        CopyFileTo(BinFile(L"quorvel_probe.dll"), dir);
        WriteFileBytes(dir + L"\\filemanager.ini", "[Configuration]\r\nShowCopyOptions=0\r\n");
        ProcessResult run = RunProcess(L"\"" + BinFile(L"host.exe") + L"\" \"" + dir + L"\\" + name + L"\"");
        EXPECT_EQ(0u, run.exitCode) << run.output;
    }
}

}  // namespace
