// Position memory: where a modified dialog stood and how large it was when it
// was last hidden, kept per layout (and per screen resolution) in the
// position file beside the library.
#pragma once

#include <windows.h>

#include "formfit_state.h"

// 32-bit hash over the bytes of a NUL-terminated ANSI text, from `seed`.
DWORD TextHash(const char* text, DWORD seed);
// The bytes that name a definition's layout: its class and its conditions.
void LayoutText(const DialogDef& def, char* out, int outBytes);
DWORD ComputeLayoutHash(const DialogDef& def);
// Rebuilds resolutionText ("%dx%d") from the primary screen's size.
void UpdateResolutionText();
// When noRestartToCreate is set and the primary screen size changed since the
// last check: rebuilds resolutionText, remembers the size, answers true.
bool CheckResolutionChange();
// Called at show time, after the layout, before centring.
void RestoreDialogPosition(HWND window, const DialogDef& def);
// Called for every window being hidden; windows never restored are left alone.
void SaveDialogPosition(HWND window);
void WritePositionSection(const RECT& rect, const wchar_t* section);
