#include "position_memory.h"

#include "monitor_fit.h"

namespace {

// Until activation reads the Common section, every setting is on.
const PositionSettings kSettingsAtLoad = {{0}, 1, 1, 1, {0}, 0, 0};
PositionSettings g_settings = kSettingsAtLoad;

const wchar_t HASH_PROPERTY[] = L"HASH";
const wchar_t RESOLUTION_HASH_PROPERTY[] = L"DHASH";
// HASH holds the layout hash, which may be 0; this mark tells a restored
// window from one that was never restored.
const wchar_t RESTORED_PROPERTY[] = L"QuorvelFormfitRestored";

int ReadKey(const wchar_t* section, const wchar_t* key, int fallback) {
    const wchar_t* path = g_settings.path;
    if (!path[0]) return fallback;
    return (int)GetPrivateProfileIntW(section, key, fallback, path);
}

bool SectionMissing(const wchar_t* section) { return ReadKey(section, L"Left", -1) == -1; }

}  // namespace

void SectionName(DWORD hash, wchar_t* out) { wsprintfW(out, L"%X", hash); }

void ResolutionTextNow(char* out, int outBytes) {
    if (outBytes <= 0) return;
    char text[48];
    wsprintfA(text, "%dx%d", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    ZeroMemory(out, outBytes);
    lstrcpynA(out, text, outBytes);
}

bool PositionPathFromModulePath(const wchar_t* modulePath, wchar_t* out, int outChars) {
    static const wchar_t EXTENSION[] = L".pos";
    const int extensionChars = 4;
    if (outChars > 0) out[0] = 0;
    if (!modulePath) return false;

    // Only a '.' inside the file name starts its extension: a '.' in a
    // folder name must not cut the path there.
    int length = lstrlenW(modulePath);
    int nameStart = 0;
    for (int i = 0; i < length; ++i) {
        if (modulePath[i] == L'\\' || modulePath[i] == L'/') nameStart = i + 1;
    }
    int stem = length;
    for (int i = length - 1; i >= nameStart; --i) {
        if (modulePath[i] == L'.') {
            stem = i;
            break;
        }
    }
    if (stem + extensionChars + 1 > outChars) return false;
    for (int i = 0; i < stem; ++i) out[i] = modulePath[i];
    for (int i = 0; i <= extensionChars; ++i) out[stem + i] = EXTENSION[i];
    return true;
}

bool ReadModulePath(HMODULE module, wchar_t* out, int outChars) {
    if (outChars <= 0) return false;
    DWORD length = GetModuleFileNameW(module, out, static_cast<DWORD>(outChars));
    // A path that fills the whole buffer was cut (Windows XP does not even
    // end it): a file beside a cut path would be somebody else's.
    if (length == 0 || length >= static_cast<DWORD>(outChars)) {
        out[0] = 0;
        return false;
    }
    out[length] = 0;
    return true;
}

void ReadCommonSettings() {
    static const wchar_t* const KEYS[3] = {L"ScreenResDependent", L"RestoreFromLastRes", L"NoRestartToCreate"};
    const wchar_t* path = g_settings.path;
    int values[3];
    for (int i = 0; i < 3; ++i) {
        values[i] = path[0] ? (int)GetPrivateProfileIntW(L"Common", KEYS[i], -1, path) : -1;
    }
    for (int i = 0; i < 3; ++i) {
        if (values[i] != -1) continue;
        if (path[0]) WritePrivateProfileStringW(L"Common", KEYS[i], L"1", path);
        values[i] = 1;
    }
    g_settings.screenResDependent = values[0] == 1 ? 1 : 0;
    g_settings.restoreFromLastRes = values[1] == 1 ? 1 : 0;
    g_settings.noRestartToCreate = values[2] == 1 ? 1 : 0;
}

void PreparePositionMemory(HMODULE module) {
    wchar_t modulePath[POSITION_PATH_CHARS];
    // Without our own whole path there is no place to remember positions.
    if (ReadModulePath(module, modulePath, POSITION_PATH_CHARS)) {
        PositionPathFromModulePath(modulePath, g_settings.path, POSITION_PATH_CHARS);
    } else {
        g_settings.path[0] = 0;
    }
    ResolutionTextNow(g_settings.resolutionText, RESOLUTION_TEXT_BYTES);
    g_settings.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    g_settings.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    bool anySaved = false;
    for (int i = 0; i < DefinitionCount(); ++i) {
        if (DefinitionAt(i).flags & FLAG_SAVE_MASK) anySaved = true;
    }
    if (anySaved) ReadCommonSettings();
}

PositionSettings& PositionSettingsForTests() { return g_settings; }

void ResetPositionMemory() { g_settings = kSettingsAtLoad; }

bool CheckResolutionChange() {
    if (!g_settings.noRestartToCreate) return false;
    LONG width = GetSystemMetrics(SM_CXSCREEN);
    LONG height = GetSystemMetrics(SM_CYSCREEN);
    if (width == g_settings.screenWidth && height == g_settings.screenHeight) return false;
    ResolutionTextNow(g_settings.resolutionText, RESOLUTION_TEXT_BYTES);
    g_settings.screenWidth = width;
    g_settings.screenHeight = height;
    return true;
}

namespace {

// The four keys of a section. Values come from the file as they are, so no
// edge is computed from them: a left and a width near the 32-bit limits are
// written back unchanged.
void WritePlacement(const Placement& p, const wchar_t* section) {
    const wchar_t* path = g_settings.path;
    if (!path[0]) return;
    const LONG values[4] = {p.left, p.top, p.width, p.height};
    static const wchar_t* const KEYS[4] = {L"Left", L"Top", L"Width", L"Height"};
    for (int i = 0; i < 4; ++i) {
        wchar_t text[16];
        wsprintfW(text, L"%d", (int)values[i]);
        WritePrivateProfileStringW(section, KEYS[i], text, path);
    }
}

}  // namespace

void WritePositionSection(const RECT& rect, const wchar_t* section) {
    const Placement p = {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    WritePlacement(p, section);
}

void RestoreDialogPosition(HWND window, const DialogDef& def, GateList* list) {
    if (!(def.flags & FLAG_SAVE_MASK)) return;
    // A late restore (after a long wait) may find the dialog gone: then
    // nothing is read, written or moved.
    if (!IsWindow(window)) return;
    if (g_settings.screenResDependent) CheckResolutionChange();

    RECT rect;
    if (!GetWindowRect(window, &rect)) return;
    const Placement current = {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};

    wchar_t layoutSection[SECTION_NAME_CHARS];
    SectionName(def.layoutHash, layoutSection);
    if (SectionMissing(layoutSection)) WritePositionSection(rect, layoutSection);

    wchar_t resolutionSection[SECTION_NAME_CHARS];
    const wchar_t* source = layoutSection;
    DWORD resolutionHash = 0;
    if (g_settings.screenResDependent) {
        resolutionHash = TextHash(g_settings.resolutionText, def.layoutHash);
        SectionName(resolutionHash, resolutionSection);
        source = resolutionSection;
        if (SectionMissing(resolutionSection) && g_settings.restoreFromLastRes) {
            Placement seed = {ReadKey(layoutSection, L"Left", current.left),
                              ReadKey(layoutSection, L"Top", current.top),
                              ReadKey(layoutSection, L"Width", current.width),
                              ReadKey(layoutSection, L"Height", current.height)};
            WritePlacement(seed, resolutionSection);
        }
    }

    Placement wanted = current;
    if (def.flags & FLAG_SAVE_LEFT) wanted.left = ReadKey(source, L"Left", current.left);
    if (def.flags & FLAG_SAVE_TOP) wanted.top = ReadKey(source, L"Top", current.top);
    if (def.flags & FLAG_SAVE_WIDTH) wanted.width = ReadKey(source, L"Width", current.width);
    if (def.flags & FLAG_SAVE_HEIGHT) wanted.height = ReadKey(source, L"Height", current.height);
    // Every remembered size is that of a window that was on the screen. A
    // width or height below 1 comes from a damaged or hand-edited file (text
    // that is no number reads as 0) and would leave the dialog without a
    // size, out of the user's reach: the dialog keeps its own size then.
    if (wanted.width < 1) wanted.width = current.width;
    if (wanted.height < 1) wanted.height = current.height;
    KeepOnNearestMonitor(wanted);

    // The move sends messages to the dialog: it is the caller's to make.
    if (wanted != current) AddMoveCall(list, window, wanted.left, wanted.top, wanted.width, wanted.height,
                                              RUN_TAG_RESTORE);

    SetPropW(window, HASH_PROPERTY, (HANDLE)(ULONG_PTR)def.layoutHash);
    if (g_settings.screenResDependent) SetPropW(window, RESOLUTION_HASH_PROPERTY, (HANDLE)(ULONG_PTR)resolutionHash);
    SetPropW(window, RESTORED_PROPERTY, (HANDLE)1);
}

void RestoreDialogPosition(HWND window, const DialogDef& def) {
    GateList list;
    StartGateList(&list);
    RestoreDialogPosition(window, def, &list);
    MakeGateCalls(list);
}

bool RestoredMark(HWND window, DWORD* layoutHash) {
    *layoutHash = (DWORD)(ULONG_PTR)GetPropW(window, HASH_PROPERTY);
    return *layoutHash != 0 || GetPropW(window, RESTORED_PROPERTY) != nullptr;
}

void SaveDialogPosition(HWND window) {
    DWORD layoutHash;
    if (!RestoredMark(window, &layoutHash)) return;
    DWORD resolutionHash = (DWORD)(ULONG_PTR)GetPropW(window, RESOLUTION_HASH_PROPERTY);

    RECT rect;
    if (!GetWindowRect(window, &rect)) return;
    wchar_t section[SECTION_NAME_CHARS];
    SectionName(layoutHash, section);
    WritePositionSection(rect, section);
    if (g_settings.screenResDependent) {
        SectionName(resolutionHash, section);
        WritePositionSection(rect, section);
    }
}

void ForgetDialogPosition(HWND window) {
    // A window's properties must be gone before it is destroyed.
    RemovePropW(window, HASH_PROPERTY);
    RemovePropW(window, RESOLUTION_HASH_PROPERTY);
    RemovePropW(window, RESTORED_PROPERTY);
}
