#include "os_version.h"

#include "number_text.h"

namespace {

const int kExtendedSize = sizeof(OSVERSIONINFOEXW);  // 284
const int kPlainSize = sizeof(OSVERSIONINFOW);       // 276
static_assert(sizeof(OSVERSIONINFOEXW) == 284, "extended version block");
static_assert(sizeof(OSVERSIONINFOW) == 276, "plain version block");

void TrimServicePack(const wchar_t* source, int sourceChars, wchar_t* target, int targetChars) {
    int end = 0;
    while (end < sourceChars && source[end]) ++end;
    while (end > 0 && source[end - 1] == L' ') --end;
    int start = 0;
    while (start < end && source[start] == L' ') ++start;
    int n = 0;
    for (int i = start; i < end && n < targetChars - 1; ++i) target[n++] = source[i];
    target[n] = 0;
}

int CodeFor(const OsInfo* info, MetricQuery getMetric) {
    if (info->version.dwPlatformId != VER_PLATFORM_WIN32_NT) return OS_UNKNOWN;
    bool server = info->extended && !info->workstation;
    if (info->major == 5) {
        switch (info->minor) {
            case 0: return OS_2000;
            case 1: return OS_XP;
            // For 5.2 the product type plays no part, only SM_SERVERR2.
            case 2: return getMetric(SM_SERVERR2) != 0 ? OS_2003R2 : OS_2003;
        }
        return OS_UNKNOWN;
    }
    if (info->major == 6) {
        switch (info->minor) {
            case 0: return server ? OS_2008 : OS_VISTA;
            case 1: return server ? OS_2008R2 : OS_7;
            case 2: return server ? OS_2012 : OS_8;
            case 3: return server ? OS_2012R2 : OS_81;
            case 4: return server ? OS_10SRV : OS_10;  // early builds of 10 said 6.4
        }
        return OS_UNKNOWN;
    }
    if (info->major == 10 && info->minor == 0) return server ? OS_10SRV : OS_10;
    // A version that the table does not know yet is newer than all of it:
    // it has whatever the newest known version has.
    if (info->major > 10 || (info->major == 10 && info->minor > 0)) return OS_NEWER;
    return OS_UNKNOWN;
}

void Append(wchar_t* text, int capacity, int* length, const wchar_t* piece) {
    for (; *piece && *length < capacity - 1; ++piece) text[(*length)++] = *piece;
    text[*length] = 0;
}

// The true major and minor version and build from RtlGetVersion, over what
// the version block says; answers false (and changes nothing) when there is
// no such call or it fails.
bool TakeTrueVersion(OsInfo* info, TrueVersionQuery getTrueVersion) {
    if (!getTrueVersion) return false;
    OSVERSIONINFOW truth;
    ZeroMemory(&truth, sizeof(truth));
    truth.dwOSVersionInfoSize = kPlainSize;
    if (getTrueVersion(&truth) != 0) return false;
    info->major = truth.dwMajorVersion;
    info->minor = truth.dwMinorVersion;
    info->build = truth.dwBuildNumber;
    return true;
}

}  // namespace

void ClassifyWindowsVersion(OsInfo* info, VersionQuery getVersion, TrueVersionQuery getTrueVersion,
                            MetricQuery getMetric) {
    OSVERSIONINFOW* block = reinterpret_cast<OSVERSIONINFOW*>(&info->version);
    ZeroMemory(&info->version, sizeof(info->version));
    info->version.dwOSVersionInfoSize = kExtendedSize;
    info->extended = getVersion(block) ? 1 : 0;
    if (!info->extended) {
        info->version.dwOSVersionInfoSize = kPlainSize;
        if (!getVersion(block)) {
            info->code = OS_UNKNOWN;
            info->major = 0;
            info->minor = 0;
            info->build = 0;
            info->servicePack[0] = 0;
            return;
        }
    }

    info->major = info->version.dwMajorVersion;
    info->minor = info->version.dwMinorVersion;
    // Windows 95, 98 and Me keep the major and minor version in the high
    // word of the build number.
    info->build = info->version.dwPlatformId == VER_PLATFORM_WIN32_NT ? info->version.dwBuildNumber
                                                                        : LOWORD(info->version.dwBuildNumber);
    if (info->version.dwPlatformId == VER_PLATFORM_WIN32_NT) TakeTrueVersion(info, getTrueVersion);
    info->workstation = 1;
    if (info->extended) info->workstation = (info->version.wProductType == VER_NT_WORKSTATION) ? 1 : 0;

    const int csdChars = sizeof(info->version.szCSDVersion) / sizeof(wchar_t);
    TrimServicePack(info->version.szCSDVersion, csdChars, info->servicePack,
                    sizeof(info->servicePack) / sizeof(wchar_t));

    info->code = CodeFor(info, getMetric);
}

void ClassifyWindowsVersion(OsInfo* info) {
    // Not exported by every Windows, so it is looked up rather than imported.
    TrueVersionQuery getTrueVersion = nullptr;
    HMODULE ntdll = GetModuleHandleW(L"ntdll");
    if (ntdll)
        getTrueVersion =
            reinterpret_cast<TrueVersionQuery>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    ClassifyWindowsVersion(info, GetVersionExW, getTrueVersion, GetSystemMetrics);
}

void FormatOsName(const OsInfo* info, wchar_t* text, int capacity) {
    if (!text || capacity <= 0) return;
    int length = 0;
    text[0] = 0;
    const wchar_t* name = nullptr;
    switch (info->code) {
        case OS_2000: name = L"2000"; break;
        case OS_XP: name = L"XP"; break;
        case OS_2003: name = L"2003"; break;
        case OS_2003R2: name = L"2003R2"; break;
        case OS_VISTA: name = L"VISTA"; break;
        case OS_2008: name = L"2008"; break;
        case OS_7: name = L"7"; break;
        case OS_2008R2: name = L"2008R2"; break;
        case OS_8: name = L"8"; break;
        case OS_2012: name = L"2012"; break;
        case OS_81: name = L"81"; break;
        case OS_2012R2: name = L"2012R2"; break;
        case OS_10: name = L"10"; break;
        case OS_10SRV: name = L"10SRV"; break;
    }
    if (name) {
        Append(text, capacity, &length, name);
        return;
    }
    wchar_t number[FORMAT_NUMBER_CHARS];
    Append(text, capacity, &length, FormatNumber((int)info->major, number));
    Append(text, capacity, &length, L".");
    Append(text, capacity, &length, FormatNumber((int)info->minor, number));
    if (info->extended && info->workstation) Append(text, capacity, &length, L"W");
}
