// The script function GetWMIValue: one property of the objects that a WQL
// query finds in ROOT\CIMV2, as text.
#pragma once

#include <windows.h>
#include <oleauto.h>
#include <wbemcli.h>

#include "../host/host_api.h"

int __stdcall RoutineGetWMIValue(HostCall* call);

// Writes the text form of a property value into `result` (`capacity`
// characters, terminator included) and answers true; answers false and
// writes nothing for a type that has no text form here. `cimType` is the
// property's type as WMI declares it: WMI hands unsigned 32-bit properties
// over as VT_I4, and only CIM_UINT32 tells that they are unsigned.
bool WriteVariantText(const VARIANT* value, CIMTYPE cimType, wchar_t* result, int capacity);

// Reads `property` of one result object with its declared type and writes
// its text form as WriteVariantText does; answers whether anything was
// written. A property that the object lacks writes nothing.
bool WriteObjectProperty(IWbemClassObject* object, const wchar_t* property, wchar_t* result, int capacity);
