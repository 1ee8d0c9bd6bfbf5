// Position memory: where a modified dialog stood and how large it was when it
// was last hidden, kept per layout (and per screen resolution) in the
// position file beside the library, with that file's Common settings.
#pragma once

#include <windows.h>

#include "definitions.h"
#include "gate_list.h"
#include "layout_hash.h"

enum {
    POSITION_PATH_CHARS = 276,
    RESOLUTION_TEXT_BYTES = 16,
    SECTION_NAME_CHARS = 16,
};

// "%dx%d" of the primary screen's size, cut to `outBytes`.
void ResolutionTextNow(char* out, int outBytes);
// A section's name: the hash in upper-case hexadecimal. `out` holds at least
// SECTION_NAME_CHARS characters.
void SectionName(DWORD hash, wchar_t* out);

// The position file's path from the library's path: everything before the
// extension of the file name, then ".pos". A file name without extension
// keeps its whole name. `out` holds `outChars` characters; answers false
// (and leaves `out` empty) when the result does not fit.
bool PositionPathFromModulePath(const wchar_t* modulePath, wchar_t* out, int outChars);

// The whole path of `module` in `out` (`outChars` characters); answers false,
// with `out` empty, when it cannot be read or does not fit.
bool ReadModulePath(HMODULE module, wchar_t* out, int outChars);

// At activation, for a script's own definitions: the position file beside
// `module`, the resolution text and screen size of now, and, when some
// definition remembers its position, the Common settings.
void PreparePositionMemory(HMODULE module);
// Reads the settings of section "Common" of the position file; keys that are
// missing are written as "1" and count as 1.
void ReadCommonSettings();

// Called at show time, after the layout, before centring: marks the window
// as restored and writes its move to the remembered place, when it moves,
// into `list`.
void RestoreDialogPosition(HWND window, const DialogDef& def, GateList* list);
// The same with the move made from here (tools and white-box tests).
void RestoreDialogPosition(HWND window, const DialogDef& def);
// Called for every window being hidden; windows never restored are left alone.
void SaveDialogPosition(HWND window);
// Whether a restore has marked `window` as laid out, and the layout hash it
// recorded there (the section its hide saves to). Window properties: readable
// from any process, so formfit-spy reads them from outside.
bool RestoredMark(HWND window, DWORD* layoutHash);
// Called for every window being destroyed: removes the properties that a
// restore set on it.
void ForgetDialogPosition(HWND window);
void WritePositionSection(const RECT& rect, const wchar_t* section);
// When NoRestartToCreate is set and the primary screen size changed since the
// last check: rebuilds the resolution text, remembers the size, answers true.
bool CheckResolutionChange();

// The settings, for white-box tests and tools.
struct PositionSettings {
    wchar_t path[POSITION_PATH_CHARS];  // empty: positions are not remembered
    BYTE screenResDependent;
    BYTE restoreFromLastRes;
    BYTE noRestartToCreate;
    char resolutionText[RESOLUTION_TEXT_BYTES];
    LONG screenWidth;
    LONG screenHeight;
};
PositionSettings& PositionSettingsForTests();
// Back to the state at load.
void ResetPositionMemory();
