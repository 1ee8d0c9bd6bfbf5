#include "formfit_state.h"

FormfitState g_formfit;

FormfitState::FormfitState() {
    // The record lives in static storage, which the loader hands over zeroed:
    // only the fields that do not start at zero are set. Clearing all of it
    // here would touch every page of its seventeen megabytes at load, for
    // capacities that scripts hardly ever fill.
    lstrcpynA(kindClassNames[DIALOG_COPYMOVE], "TInpComboDlg", CLASS_NAME_BYTES);
    dialogCount = -1;
    scaleReference = 90;
    screenResDependent = 1;
    restoreFromLastRes = 1;
    noRestartToCreate = 1;
    screenWidth = GetSystemMetrics(SM_CXSCREEN);
    screenHeight = GetSystemMetrics(SM_CYSCREEN);
}

int FindDialogDefByKind(int kind) {
    for (int i = 0; i < g_formfit.dialogCount && i < MAX_DIALOGS; ++i) {
        if (g_formfit.dialogs[i].kind == kind) return i;
    }
    return -1;
}

void FormfitAttach(HMODULE module) {
    g_formfit.moduleHandle = module;
    wchar_t* ini = g_formfit.fileManagerIni;
    DWORD length = GetEnvironmentVariableW(L"COMMANDER_INI", ini, INI_PATH_CHARS);
    // A value that does not fit is not taken: the call then answers the size
    // it would need.
    if (length == 0 || length >= INI_PATH_CHARS) ini[0] = 0;
    ini[INI_PATH_CHARS - 1] = 0;
}
