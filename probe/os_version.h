// Classification of the running Windows version into an OsCode and the name
// text that scripts see in SYSINFO_OSVERSION.
#pragma once

#include <windows.h>

// OsCode values, ordered by release. 1 to 4 are never produced.
enum OsCodeValue {
    OS_UNKNOWN = 0,
    OS_2000 = 5,
    OS_XP = 6,
    OS_2003 = 7,
    OS_2003R2 = 8,
    OS_VISTA = 9,
    OS_2008 = 10,
    OS_7 = 11,
    OS_2008R2 = 12,
    OS_8 = 13,
    OS_2012 = 14,
    OS_81 = 15,
    OS_2012R2 = 16,
    OS_10 = 17,
    OS_10SRV = 18,
};

struct OsInfo {
    int code;
    OSVERSIONINFOEXW version;  // size word 284, or 276 for the fallback request
    DWORD major;
    DWORD minor;
    wchar_t servicePack[256];  // szCSDVersion without leading and trailing blanks
    BYTE extended;             // the 284-byte request succeeded
    BYTE workstation;          // 0 only for an extended answer that is not a workstation
};

// Where the classification gets its facts: GetVersionExW and
// GetSystemMetrics for the running system, anything of the same shape for
// a synthetic one.
typedef BOOL(WINAPI* VersionQuery)(OSVERSIONINFOW* block);
typedef int(WINAPI* MetricQuery)(int index);

// Fills `info` (which the caller has zero-filled) from the version requests
// and SM_SERVERR2 (asked for 5.2 only).
void ClassifyWindowsVersion(OsInfo* info, VersionQuery getVersion, MetricQuery getMetric);
void ClassifyWindowsVersion(OsInfo* info);  // the running system

// The name text of a classified version ("7", "2008R2", "6.5W" ...), cut to
// `capacity` characters, terminator included.
void FormatOsName(const OsInfo* info, wchar_t* text, int capacity);
