// The layout hash: the number that names a definition's layout in the
// position file, taken over its class and its conditions.
#pragma once

#include <windows.h>

#include "definitions.h"

// 32-bit hash over the bytes of a NUL-terminated ANSI text, from `seed`.
DWORD TextHash(const char* text, DWORD seed);
// The bytes that name a definition's layout: its class and its conditions.
void LayoutText(const DialogDef& def, char* out, int outBytes);
DWORD ComputeLayoutHash(const DialogDef& def);
