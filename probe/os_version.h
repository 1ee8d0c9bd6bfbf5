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
    // An NT version above 10.0 (10.1, 11.0 ...): newer than every row of the
    // table, so everything that the newest known version has is open.
    OS_NEWER = 19,
};

struct OsInfo {
    int code;
    OSVERSIONINFOEXW version;  // size word 284, or 276 for the fallback request
    DWORD major;               // the true version: RtlGetVersion's, else the version block's
    DWORD minor;
    DWORD build;               // the true build number (19045, 22631 ...), 0 when nothing answered
    wchar_t servicePack[256];  // szCSDVersion without leading and trailing blanks
    BYTE extended;             // the 284-byte request succeeded
    BYTE workstation;          // 0 only for an extended answer that is not a workstation
};

// Where the classification gets its facts: GetVersionExW, RtlGetVersion and
// GetSystemMetrics for the running system, anything of the same shape for a
// synthetic one.
//
// GetVersionExW answers a process without a compatibility manifest (a file
// manager among them) with 6.2 build 9200 on Windows 8.1, 10 and 11, so the
// major and minor version and the build come from ntdll's RtlGetVersion,
// which always tells the truth. Product type, platform and service pack
// still come from GetVersionExW, which reports them truly.
typedef BOOL(WINAPI* VersionQuery)(OSVERSIONINFOW* block);
typedef LONG(WINAPI* TrueVersionQuery)(OSVERSIONINFOW* block);  // an NTSTATUS, 0 for success
typedef int(WINAPI* MetricQuery)(int index);

// Fills `info` (which the caller has zero-filled) from the version requests
// and SM_SERVERR2 (asked for 5.2 only). `getTrueVersion` may be null (no
// RtlGetVersion on this system): the version block's numbers count then.
void ClassifyWindowsVersion(OsInfo* info, VersionQuery getVersion, TrueVersionQuery getTrueVersion,
                            MetricQuery getMetric);
void ClassifyWindowsVersion(OsInfo* info);  // the running system

// The name text of a classified version ("7", "2008R2", "6.5W", "11.0W" ...),
// cut to `capacity` characters, terminator included.
void FormatOsName(const OsInfo* info, wchar_t* text, int capacity);
