// Dialog matching: class equality, then the definition's conditions in order.
// Everything here runs inside the watcher's hook on the file manager's
// user-interface thread, except FindNthChild, which the follow-up pass also
// calls from a thread of its own.
#include "matching.h"

#include "formfit_state.h"

namespace {

BOOL CALLBACK FindNthChildVisit(HWND child, LPARAM parameter) {
    ChildSearch* search = reinterpret_cast<ChildSearch*>(parameter);
    char className[CLASS_NAME_BYTES];
    className[0] = 0;
    if (!GetClassNameA(child, className, CLASS_NAME_BYTES)) return TRUE;
    if (lstrcmpiA(className, search->wantedClass) != 0) return TRUE;
    ++search->count;
    if (search->count != search->wantedPosition) return TRUE;
    search->found = child;
    return FALSE;  // found: stop the enumeration
}

bool ConditionHolds(const DialogCondition& condition, HWND dialog, HWND parent) {
    HWND base = condition.onParent ? parent : dialog;
    HWND target = condition.index > 0 ? FindNthChild(base, condition.className, condition.index) : base;
    switch (condition.type) {
        case COND_VISIBLE:
            return target && (GetWindowLongW(target, GWL_STYLE) & WS_VISIBLE) != 0;
        case COND_HIDDEN:
            return !target || (GetWindowLongW(target, GWL_STYLE) & WS_VISIBLE) == 0;
        case COND_EXISTS:
            return target != nullptr;
        case COND_ABSENT:
            return target == nullptr;
        case COND_TEXT:
            return TextMatches(target, condition.text);
        default:
            return true;  // the commands never store another type
    }
}

// True when `pattern` occurs as a contiguous run in `text`.
bool Contains(const wchar_t* text, int textLength, const wchar_t* pattern, int patternLength) {
    for (int start = 0; start + patternLength <= textLength; ++start) {
        int matched = 0;
        while (matched < patternLength && text[start + matched] == pattern[matched]) ++matched;
        if (matched == patternLength) return true;
    }
    return false;
}

}  // namespace

HWND FindNthChild(HWND window, const char* className, LONG position) {
    // The child enumeration of a null window would walk every top-level
    // window of the desktop; a search below no window finds nothing.
    if (!window || position <= 0) return nullptr;
    ChildSearch search;
    search.found = nullptr;
    search.wantedClass[0] = 0;
    lstrcpynA(search.wantedClass, className ? className : "", CLASS_NAME_BYTES);
    search.wantedPosition = position;
    search.count = 0;
    EnumChildWindows(window, FindNthChildVisit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool TextMatches(HWND window, const wchar_t* pattern) {
    wchar_t text[TEXT_CHARS];
    wchar_t wanted[TEXT_CHARS];
    ZeroMemory(text, sizeof(text));
    wanted[0] = 0;
    // An absent window has no text: GetWindowTextW leaves the buffer empty.
    if (window) GetWindowTextW(window, text, TEXT_CHARS);
    text[TEXT_CHARS - 1] = 0;
    lstrcpynW(wanted, pattern ? pattern : L"", TEXT_CHARS);
    int textLength = lstrlenW(text);
    int wantedLength = lstrlenW(wanted);
    if (textLength == 0) return wantedLength == 0;
    if (wantedLength == 0) return false;
    CharUpperW(text);
    CharUpperW(wanted);
    return Contains(text, textLength, wanted, wantedLength);
}

bool ConditionsHold(HWND window, int index) {
    if (index < 0 || index >= MAX_DIALOGS) return false;
    const DialogDef& def = g_formfit.dialogs[index];
    HWND parent = GetParent(window);  // the owner, for a top-level dialog
    LONG count = def.conditionCount;
    if (count > MAX_CONDITIONS) count = MAX_CONDITIONS;
    for (LONG i = 0; i < count; ++i) {
        if (!ConditionHolds(def.conditions[i], window, parent)) return false;
    }
    return true;
}

int SelectDialogDef(HWND window, const char* className) {
    // A window whose class could not be read must not match the definitions
    // that carry no class at all (the follow-up and pinned ones).
    if (!className || !className[0]) return -1;
    LONG count = g_formfit.dialogCount;
    if (count > MAX_DIALOGS) count = MAX_DIALOGS;
    for (LONG i = 0; i < count; ++i) {
        const DialogDef& def = g_formfit.dialogs[i];
        if (lstrcmpiA(className, def.className) != 0) continue;
        if (ConditionsHold(window, static_cast<int>(i))) return static_cast<int>(i);
    }
    return -1;
}
