// The script functions GetSystemMetrics, SystemParametersInfo and
// GetSysColor: one numeric argument each, one answer in the result buffer.
#pragma once

#include "../host/host_api.h"

int __stdcall RoutineGetSystemMetrics(HostCall* call);
int __stdcall RoutineSystemParametersInfo(HostCall* call);
int __stdcall RoutineGetSysColor(HostCall* call);
