// The script function GetWMIValue: one property of the objects that a WQL
// query finds in ROOT\CIMV2, as text.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include "../host/host_api.h"

int __stdcall RoutineGetWMIValue(HostCall* call);

// Writes the text form of a property value into `result` (`capacity`
// characters, terminator included) and answers true; answers false and
// writes nothing for a type that has no text form here.
bool WriteVariantText(const VARIANT* value, wchar_t* result, int capacity);
