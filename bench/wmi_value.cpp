// GetWMIValue: calls per second for one property of Win32_OperatingSystem.
//
// Three ways per round, interleaved:
//  - the library's GetWMIValue, called through the stand-in host;
//  - the same COM sequence written out here, the limit for a function that
//    sets COM up and tears it down at every call (initialise the
//    multithreaded apartment, set the process security, create the locator,
//    connect to ROOT\CIMV2, set the proxy blanket, run the query, take each
//    object's property with its declared type, release everything,
//    uninitialise);
//  - Wine's wmic for the same property ("wmic os get Caption"), started as a
//    child process and read to its end.
//
// Usage: bench_wmi_value [calls per block] [rounds] [wmic runs per round]
#include <windows.h>
#include <objbase.h>
#include <wbemcli.h>

#include "bench_support.h"
#include "process_run.h"
#include "standin_host.h"

namespace {

const wchar_t kProperty[] = L"Caption";
const wchar_t kQuery[] = L"SELECT Caption FROM Win32_OperatingSystem";

// The sequence the library runs, written as plainly as it can be. Answers the
// property's text, or an empty text when any step failed.
std::wstring DirectQuery(const wchar_t* property, const wchar_t* query) {
    std::wstring answer;
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return answer;
    // Process security is left to the process: the blanket is set on each
    // proxy, as the library does.
    IWbemLocator* locator = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                   reinterpret_cast<void**>(&locator)))) {
        BSTR space = SysAllocString(L"ROOT\\CIMV2");
        BSTR language = SysAllocString(L"WQL");
        BSTR text = SysAllocString(query);
        IWbemServices* services = nullptr;
        IEnumWbemClassObject* objects = nullptr;
        if (SUCCEEDED(locator->ConnectServer(space, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &services))) {
            if (SUCCEEDED(CoSetProxyBlanket(services, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                                            RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr,
                                            EOAC_NONE)) &&
                SUCCEEDED(services->ExecQuery(language, text, WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY,
                                              nullptr, &objects))) {
                HRESULT hr = CoSetProxyBlanket(objects, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                                               RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
                (void)hr;  // an enumerator that is no proxy takes no blanket
                for (;;) {
                    IWbemClassObject* object = nullptr;
                    ULONG returned = 0;
                    objects->Next(WBEM_INFINITE, 1, &object, &returned);
                    if (!returned || !object) break;
                    VARIANT value;
                    VariantInit(&value);
                    CIMTYPE type = CIM_EMPTY;
                    object->Get(property, 0, &value, &type, nullptr);
                    if (V_VT(&value) == VT_BSTR && V_BSTR(&value)) answer = V_BSTR(&value);
                    VariantClear(&value);
                    object->Release();
                }
            }
        }
        // Released in the library's order: enumerator, services, locator.
        if (objects) objects->Release();
        if (services) services->Release();
        locator->Release();
        SysFreeString(space);
        SysFreeString(language);
        SysFreeString(text);
    }
    CoUninitialize();
    return answer;
}

std::wstring LibraryQuery(StandInHost& host) {
    std::wstring args = std::wstring(kProperty) + L" \"" + kQuery + L"\"";
    wchar_t result[1024] = L"";
    host.CallRaw(L"GetWMIValue", args.c_str(), result, 1024);
    return result;
}

// Runs "wmic os get Caption" and answers its output with the zero bytes of
// its UTF-16 text dropped; empty when the program cannot be started.
std::string RunWmic() {
    std::string out;
    for (char c : RunProcess(L"wmic os get Caption").output)
        if (c) out += c;
    return out;
}

// Calls per second over `count` calls of `run`; -1 when a call gave no answer.
template <typename F>
double PerSecond(int count, F run) {
    LONGLONG start = bench::Ticks();
    for (int i = 0; i < count; ++i) {
        if (!run()) return -1;
    }
    return count / (bench::ElapsedNs(start) / 1e9);
}

}  // namespace

int main(int argc, char** argv) {
    const int calls = bench::ArgCount(argc, argv, 1, 20);
    const int rounds = bench::ArgCount(argc, argv, 2, 11);
    const int wmicRuns = bench::ArgCount(argc, argv, 3, 3);
    const int blocks = 10;

    StandInHost host;
    host.MainWindow();
    std::wstring error;
    if (!host.Load(bench::LibraryPath(L"quorvel_probe.dll"), &error)) {
        bench::Line("cannot load the probe library: %s", bench::Narrow(error).c_str());
        return 1;
    }
    std::wstring viaLibrary = LibraryQuery(host);
    std::wstring direct = DirectQuery(kProperty, kQuery);
    std::string viaWmic = RunWmic();
    bench::Line("GetWMIValue: %s of \"%s\"", bench::Narrow(kProperty).c_str(), bench::Narrow(kQuery).c_str());
    bench::Line("  answers: library \"%s\", direct \"%s\", wmic %s", bench::Narrow(viaLibrary).c_str(),
                bench::Narrow(direct).c_str(),
                viaWmic.find(bench::Narrow(direct)) != std::string::npos && !direct.empty() ? "the same" : "differs");
    if (viaLibrary.empty() || viaLibrary != direct) {
        bench::Line("the library and the direct sequence do not agree: no figure");
        return 1;
    }

    // Each round alternates short blocks of library and direct calls, then
    // runs wmic; calls per second are taken over the round's blocks.
    std::vector<double> library, limit, wmic, libraryOverLimit, libraryOverWmic;
    for (int round = 0; round < rounds; ++round) {
        double seconds[2] = {0, 0};
        for (int block = 0; block < blocks; ++block) {
            for (int step = 0; step < 2; ++step) {
                double rate = ((step + block + round) % 2 == 0)
                                  ? PerSecond(calls, [&] { return !LibraryQuery(host).empty(); })
                                  : PerSecond(calls, [&] { return !DirectQuery(kProperty, kQuery).empty(); });
                if (rate < 0) {
                    bench::Line("a call gave no answer");
                    return 1;
                }
                seconds[(step + block + round) % 2] += calls / rate;
            }
        }
        double wmicRate = PerSecond(wmicRuns, [&] { return !RunWmic().empty(); });
        if (wmicRate < 0) {
            bench::Line("wmic gave no answer");
            return 1;
        }
        double libraryRate = blocks * calls / seconds[0];
        double limitRate = blocks * calls / seconds[1];
        library.push_back(libraryRate);
        limit.push_back(limitRate);
        wmic.push_back(wmicRate);
        libraryOverLimit.push_back(libraryRate / limitRate);
        libraryOverWmic.push_back(libraryRate / wmicRate);
    }
    bench::Line("  %d blocks of %d calls per variant and round (wmic: %d runs), %d rounds, medians", blocks, calls,
                wmicRuns, rounds);
    bench::Line("  library GetWMIValue   %8.1f calls/s (rounds %.1f .. %.1f)", bench::Median(library),
                bench::Min(library), bench::Max(library));
    bench::Line("  direct COM sequence   %8.1f calls/s (rounds %.1f .. %.1f)", bench::Median(limit),
                bench::Min(limit), bench::Max(limit));
    bench::Line("  wmic os get Caption   %8.1f calls/s (rounds %.1f .. %.1f)", bench::Median(wmic), bench::Min(wmic),
                bench::Max(wmic));
    bench::Line("  ratio library/direct: %.3f (median of the per-round ratios; rounds %.3f .. %.3f)",
                bench::Median(libraryOverLimit), bench::Min(libraryOverLimit), bench::Max(libraryOverLimit));
    bench::Line("  ratio library/wmic: %.1f (median of the per-round ratios; rounds %.1f .. %.1f)",
                bench::Median(libraryOverWmic), bench::Min(libraryOverWmic), bench::Max(libraryOverWmic));
    return 0;
}
