// Loading the dialog modifier must not make its large, mostly unused static
// definition store resident: only the pages a script fills are touched.
#include <gtest/gtest.h>
#include <windows.h>

#include <psapi.h>

#include "standin_host.h"
#include "test_support.h"

namespace {

SIZE_T WorkingSet() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.WorkingSetSize;
}

TEST(Footprint, LoadingAndActivatingFormfitKeepsItsStoreOutOfMemory) {
    StandInHost host;
    host.MainWindow();
    SIZE_T before = WorkingSet();
    std::wstring error;
    ASSERT_TRUE(host.Load(BinFile(L"quorvel_formfit.dll"), &error)) << Narrow(error);
    ASSERT_TRUE(host.Call(L"AddDialog", L"TFootprintDlg /SAVE:15"));
    ASSERT_TRUE(host.Call(L"AddControl", L"TButton 1 /X:5"));
    SIZE_T grown = WorkingSet() - before;
    // The store is about 17 MB; a load that clears or walks it makes all of it resident.
    EXPECT_LT(grown, 4u * 1024 * 1024) << grown / 1024 << " KiB";
}

}  // namespace
