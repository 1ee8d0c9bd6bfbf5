// Footprint: each library's file size and static storage, and the working set
// and private bytes that loading it adds to a process.
//
// Every reading is taken in a fresh child process (this program started again
// with "--scenario <name>"), which creates the stand-in host and its main
// window, measures, loads the library (and activates it, or runs one query),
// pumps messages for half a second, and measures again. The scenario "none"
// loads nothing and shows how much a process grows anyway in that time.
//
// Private bytes are read twice: as PrivateUsage of GetProcessMemoryInfo, and
// as the sum of the committed private regions found by walking the address
// space with VirtualQuery. Wine 8.0 leaves PrivateUsage at 0, so under Wine
// only the walk answers. The walk also sums the committed regions of mapped
// images, where a library's code and static storage lie.
//
// Usage: bench_footprint [rounds]
#include <windows.h>
#include <psapi.h>

#include <cstring>

#include "bench_support.h"
#include "process_run.h"
#include "standin_host.h"

namespace {

const char* const kScenarios[] = {"none", "formfit", "formfit+ModifyDialogs", "probe", "probe+GetWMIValue",
                                  "a blocked thread", "a thread that sets a hook"};
const int kScenarioCount = 7;

DWORD WINAPI BlockedThread(LPVOID) {
    Sleep(INFINITE);
    return 0;
}

LRESULT CALLBACK EmptyHook(int code, WPARAM wParam, LPARAM lParam) {
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Like the watcher: hooks the thread given as parameter, then blocks.
DWORD WINAPI HookingThread(LPVOID parameter) {
    SetWindowsHookExW(WH_CALLWNDPROC, EmptyHook, nullptr, static_cast<DWORD>(reinterpret_cast<UINT_PTR>(parameter)));
    Sleep(INFINITE);
    return 0;
}

// Pages of a module's .bss section that are in the working set, and all of
// its pages; -1 when the platform cannot tell.
void ResidentBss(HMODULE module, int* resident, int* total) {
    *resident = -1;
    *total = 0;
    const BYTE* base = reinterpret_cast<const BYTE*>(module);
    const IMAGE_NT_HEADERS* nt =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        if (memcmp(section->Name, ".bss", 5) != 0) continue;
        const SIZE_T page = 4096;
        const BYTE* start = base + section->VirtualAddress;
        int pages = static_cast<int>((section->Misc.VirtualSize + page - 1) / page);
        std::vector<PSAPI_WORKING_SET_EX_INFORMATION> info(pages);
        for (int p = 0; p < pages; ++p) info[p].VirtualAddress = const_cast<BYTE*>(start + p * page);
        *total = pages;
        if (!QueryWorkingSetEx(GetCurrentProcess(), info.data(),
                               static_cast<DWORD>(pages * sizeof(PSAPI_WORKING_SET_EX_INFORMATION))))
            return;
        *resident = 0;
        for (const auto& entry : info)
            if (entry.VirtualAttributes.Valid) ++*resident;
    }
}

struct Reading {
    double workingSet = 0;  // bytes
    double privateUsage = 0;
    double committedPrivate = 0;
    double committedImage = 0;
};

Reading Measure() {
    Reading reading;
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof counters)) {
        reading.workingSet = static_cast<double>(counters.WorkingSetSize);
        reading.privateUsage = static_cast<double>(counters.PrivateUsage);
    }
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const BYTE* address = static_cast<const BYTE*>(system.lpMinimumApplicationAddress);
    MEMORY_BASIC_INFORMATION region;
    while (address < system.lpMaximumApplicationAddress && VirtualQuery(address, &region, sizeof region)) {
        if (region.State == MEM_COMMIT) {
            if (region.Type == MEM_PRIVATE) reading.committedPrivate += static_cast<double>(region.RegionSize);
            if (region.Type == MEM_IMAGE) reading.committedImage += static_cast<double>(region.RegionSize);
        }
        address = static_cast<const BYTE*>(region.BaseAddress) + region.RegionSize;
    }
    return reading;
}

int RunScenario(const char* name) {
    StandInHost host;
    host.MainWindow();
    StandInHost::Pump(300);
    Reading before = Measure();
    bool formfit = strncmp(name, "formfit", 7) == 0;
    bool probe = strncmp(name, "probe", 5) == 0;
    if (formfit || probe) {
        std::wstring error;
        if (!host.Load(bench::LibraryPath(formfit ? L"quorvel_formfit.dll" : L"quorvel_probe.dll"), &error)) {
            printf("error %s\n", bench::Narrow(error).c_str());
            return 1;
        }
    }
    if (strcmp(name, "formfit+ModifyDialogs") == 0) host.Call(L"ModifyDialogs", L"");
    if (strcmp(name, "a blocked thread") == 0) {
        // What any thread costs, for comparison with the watcher thread: the
        // same requested stack size.
        HANDLE thread = CreateThread(nullptr, 1024, BlockedThread, nullptr, 0, nullptr);
        if (thread) CloseHandle(thread);
    }
    if (strcmp(name, "a thread that sets a hook") == 0) {
        void* self = reinterpret_cast<void*>(static_cast<UINT_PTR>(GetCurrentThreadId()));
        HANDLE thread = CreateThread(nullptr, 1024, HookingThread, self, 0, nullptr);
        if (thread) CloseHandle(thread);
    }
    if (strcmp(name, "probe+GetWMIValue") == 0) {
        std::wstring caption;
        host.Call(L"GetWMIValue", L"Caption \"SELECT Caption FROM Win32_OperatingSystem\"", &caption);
        if (caption.empty()) {
            printf("error GetWMIValue answered nothing\n");
            return 1;
        }
    }
    StandInHost::Pump(500);
    Reading after = Measure();
    if (formfit) {
        int resident = 0, total = 0;
        ResidentBss(host.Module(), &resident, &total);
        printf("bss %d %d\n", resident, total);
    }
    printf("reading %.0f %.0f %.0f %.0f %.0f %.0f %.0f %.0f\n", before.workingSet, before.privateUsage,
           before.committedPrivate, before.committedImage, after.workingSet, after.privateUsage,
           after.committedPrivate, after.committedImage);
    fflush(stdout);
    return 0;
}

// Runs this program as a child for one scenario and parses its line.
bool RunChild(const char* scenario, Reading* before, Reading* after, int* bssResident, int* bssTotal) {
    wchar_t self[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --scenario \"";
    for (const char* c = scenario; *c; ++c) command += static_cast<wchar_t>(*c);
    command += L"\"";
    std::string out = RunProcess(command, INFINITE).output;
    size_t bss = out.find("bss ");
    if (bss != std::string::npos) sscanf(out.c_str() + bss, "bss %d %d", bssResident, bssTotal);
    size_t at = out.find("reading ");
    if (at == std::string::npos) {
        bench::Line("scenario %s: %s", scenario, out.empty() ? "no output" : out.c_str());
        return false;
    }
    return sscanf(out.c_str() + at, "reading %lf %lf %lf %lf %lf %lf %lf %lf", &before->workingSet,
                  &before->privateUsage, &before->committedPrivate, &before->committedImage, &after->workingSet,
                  &after->privateUsage, &after->committedPrivate, &after->committedImage) == 8;
}

// The file size and the sections of a library, read from its file.
void DescribeFile(const wchar_t* name) {
    std::wstring path = bench::LibraryPath(name);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        bench::Line("  %s: missing", bench::Narrow(name).c_str());
        return;
    }
    DWORD size = GetFileSize(file, nullptr);
    std::vector<BYTE> bytes(size);
    DWORD got = 0;
    ReadFile(file, bytes.data(), size, &got, nullptr);
    CloseHandle(file);
    bench::Line("  %-20s %8lu bytes on disk", bench::Narrow(name).c_str(), static_cast<unsigned long>(size));
    if (got < sizeof(IMAGE_DOS_HEADER)) return;
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes.data());
    if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0 ||
        static_cast<DWORD>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS32) > got)
        return;
    const IMAGE_NT_HEADERS32* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(bytes.data() + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    std::string sections;
    unsigned long image = 0;
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        if (reinterpret_cast<const BYTE*>(section + 1) > bytes.data() + got) break;
        char sectionName[9] = {};
        memcpy(sectionName, section->Name, 8);
        char item[64];
        snprintf(item, sizeof item, " %s %lu", sectionName, static_cast<unsigned long>(section->Misc.VirtualSize));
        sections += item;
        image += section->Misc.VirtualSize;
    }
    bench::Line("  %-20s %8lu bytes in memory, by section:%s", "", image, sections.c_str());
}

double KiB(double bytes) { return bytes / 1024.0; }

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && strcmp(argv[1], "--scenario") == 0) return RunScenario(argv[2]);
    const int rounds = bench::ArgCount(argc, argv, 1, 5);

    bench::Line("footprint: files");
    DescribeFile(L"quorvel_formfit.dll");
    DescribeFile(L"quorvel_probe.dll");

    std::vector<double> ws[kScenarioCount], usage[kScenarioCount], priv[kScenarioCount], image[kScenarioCount];
    Reading firstBefore, firstAfter;
    std::vector<double> bssResident[kScenarioCount];
    int bssTotal = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int step = 0; step < kScenarioCount; ++step) {
            int s = (step + round) % kScenarioCount;
            Reading before, after;
            int resident = -1, total = 0;
            if (!RunChild(kScenarios[s], &before, &after, &resident, &total)) return 1;
            if (total > 0) {
                bssResident[s].push_back(resident);
                bssTotal = total;
            }
            if (s == 0 && round == 0) {
                firstBefore = before;
                firstAfter = after;
            }
            ws[s].push_back(after.workingSet - before.workingSet);
            usage[s].push_back(after.privateUsage - before.privateUsage);
            priv[s].push_back(after.committedPrivate - before.committedPrivate);
            image[s].push_back(after.committedImage - before.committedImage);
        }
    }
    bench::Line("footprint: growth of a fresh process from before loading to half a second after, %d rounds, medians in KiB",
                rounds);
    bench::Line("  %-24s %12s %14s %18s %18s", "scenario", "working set", "PrivateUsage", "committed private",
                "committed images");
    for (int s = 0; s < kScenarioCount; ++s) {
        bench::Line("  %-24s %12.0f %14.0f %18.0f %18.0f", kScenarios[s], KiB(bench::Median(ws[s])),
                    KiB(bench::Median(usage[s])), KiB(bench::Median(priv[s])), KiB(bench::Median(image[s])));
    }
    for (int s = 0; s < kScenarioCount; ++s) {
        if (bssResident[s].empty()) continue;
        bench::Line("  %s: %.0f of the %d pages of the library's .bss are in the working set (QueryWorkingSetEx)",
                    kScenarios[s], bench::Median(bssResident[s]), bssTotal);
    }
    bench::Line("  a process before loading: working set %.0f KiB, PrivateUsage %.0f KiB, committed private %.0f KiB, committed images %.0f KiB",
                KiB(firstBefore.workingSet), KiB(firstBefore.privateUsage), KiB(firstBefore.committedPrivate),
                KiB(firstBefore.committedImage));
    return 0;
}
