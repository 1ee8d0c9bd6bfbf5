// What the test program reads about the running Windows by itself, to hold
// the library's answers against: the true version, the product type and
// WMI's own answers.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <wbemcli.h>

#include <string>
#include <thread>
#include <vector>

// The version as the test reads it: the numbers from ntdll's RtlGetVersion
// (GetVersionExW is limited by the manifest of the program), the product
// type, platform and service pack from GetVersionExW.
struct VersionReading {
    bool trueVersion = false;  // RtlGetVersion answered
    DWORD major = 0, minor = 0, build = 0;
    OSVERSIONINFOEXW block = {};  // GetVersionExW's answer
    bool extended = false;        // the extended request succeeded
};

inline VersionReading ReadVersion() {
    VersionReading r;
    r.block.dwOSVersionInfoSize = sizeof(r.block);
    r.extended = GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&r.block)) != FALSE;
    if (!r.extended) {
        r.block.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
        GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&r.block));
    }
    r.major = r.block.dwMajorVersion;
    r.minor = r.block.dwMinorVersion;
    r.build = r.block.dwBuildNumber;
    typedef LONG(WINAPI * RtlGetVersionFn)(OSVERSIONINFOW*);
    RtlGetVersionFn rtlGetVersion = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll"), "RtlGetVersion")));
    OSVERSIONINFOW truth = {};
    truth.dwOSVersionInfoSize = sizeof(truth);
    if (rtlGetVersion && rtlGetVersion(&truth) == 0) {
        r.trueVersion = true;
        r.major = truth.dwMajorVersion;
        r.minor = truth.dwMinorVersion;
        r.build = truth.dwBuildNumber;
    }
    return r;
}

inline bool IsServer(const VersionReading& r) {
    return r.extended && r.block.wProductType != VER_NT_WORKSTATION;
}

// The name that scripts should see for a version, worked out here on its own.
inline std::wstring ExpectedVersionName(const VersionReading& r) {
    bool server = IsServer(r);
    if (r.block.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        if (r.major == 5 && r.minor == 2) return GetSystemMetrics(SM_SERVERR2) ? L"2003R2" : L"2003";
        struct {
            DWORD major, minor;
            const wchar_t *workstation, *server;
        } names[] = {{5, 0, L"2000", L"2000"}, {5, 1, L"XP", L"XP"},  {6, 0, L"VISTA", L"2008"},
                     {6, 1, L"7", L"2008R2"},  {6, 2, L"8", L"2012"}, {6, 3, L"81", L"2012R2"},
                     {6, 4, L"10", L"10SRV"},  {10, 0, L"10", L"10SRV"}};
        for (const auto& n : names) {
            if (n.major == r.major && n.minor == r.minor) return server ? n.server : n.workstation;
        }
    }
    return std::to_wstring(r.major) + L"." + std::to_wstring(r.minor) + (r.extended && !server ? L"W" : L"");
}

// Whether SystemParametersInfo's gated codes are asked of Windows here:
// the first group from XP on, the second from Server 2003 R2 on; a version
// above 10.0 has what 10.0 has; other unnamed versions have neither.
struct Gates {
    bool after2000;
    bool after2003;
};

inline Gates ExpectedGates(const VersionReading& r) {
    std::wstring name = ExpectedVersionName(r);
    bool nt = r.block.dwPlatformId == VER_PLATFORM_WIN32_NT;
    bool newer = nt && (r.major > 10 || (r.major == 10 && r.minor > 0));
    bool named = name.find(L'.') == std::wstring::npos;
    if (newer) return {true, true};
    if (!named || name == L"2000") return {false, false};
    if (name == L"XP" || name == L"2003") return {true, false};
    return {true, true};
}

// One property value of one object, as the test reads it itself.
struct WmiReading {
    VARTYPE type;
    CIMTYPE cim;
    std::wstring text;  // strings as they are, booleans -1/0, integers in decimal (CIM_UINT32 unsigned)
};

// Runs `query` on a thread of its own (in the multithreaded apartment) and
// reads `property` of every object found.
inline std::vector<WmiReading> ReadWmi(const std::wstring& query, const std::wstring& property) {
    std::vector<WmiReading> readings;
    std::thread worker([&] {
        if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return;
        // No CoInitializeSecurity: the process's COM security stays as the
        // system sets it, so the library's own way to WMI is what is tested.
        IWbemLocator* locator = nullptr;
        IWbemServices* services = nullptr;
        IEnumWbemClassObject* objects = nullptr;
        BSTR space = SysAllocString(L"ROOT\\CIMV2");
        BSTR language = SysAllocString(L"WQL");
        BSTR text = SysAllocString(query.c_str());
        if (SUCCEEDED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                       reinterpret_cast<void**>(&locator))) &&
            SUCCEEDED(locator->ConnectServer(space, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &services)) &&
            SUCCEEDED(CoSetProxyBlanket(services, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                                        RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE)) &&
            SUCCEEDED(services->ExecQuery(language, text, WBEM_FLAG_FORWARD_ONLY, nullptr, &objects))) {
            for (;;) {
                IWbemClassObject* object = nullptr;
                ULONG count = 0;
                if (objects->Next(WBEM_INFINITE, 1, &object, &count) != WBEM_S_NO_ERROR || count == 0) break;
                VARIANT value;
                VariantInit(&value);
                CIMTYPE cim = CIM_EMPTY;
                if (SUCCEEDED(object->Get(property.c_str(), 0, &value, &cim, nullptr))) {
                    WmiReading reading{V_VT(&value), cim, L""};
                    if (V_VT(&value) == VT_BSTR) reading.text = V_BSTR(&value);
                    if (V_VT(&value) == VT_BOOL) reading.text = V_BOOL(&value) ? L"-1" : L"0";
                    if (V_VT(&value) == VT_I4)
                        reading.text = cim == CIM_UINT32 ? std::to_wstring((unsigned long)V_I4(&value))
                                                         : std::to_wstring(V_I4(&value));
                    if (V_VT(&value) == VT_I2) reading.text = std::to_wstring(V_I2(&value));
                    readings.push_back(reading);
                }
                VariantClear(&value);
                object->Release();
            }
        }
        if (objects) objects->Release();
        if (services) services->Release();
        if (locator) locator->Release();
        SysFreeString(space);
        SysFreeString(language);
        SysFreeString(text);
        CoUninitialize();
    });
    worker.join();
    return readings;
}
