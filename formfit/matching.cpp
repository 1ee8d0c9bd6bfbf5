// Dialog matching: class equality, then the definition's conditions in order;
// and the binding of a definition's edits to the dialog's controls. All of it
// runs inside the watcher's hooks on the file manager's user-interface thread.
#include "matching.h"

namespace {

// The state of one search for the Nth descendant window of a class.
struct ChildSearch {
    HWND found;
    char wantedClass[CLASS_NAME_BYTES];
    LONG wantedPosition;
    LONG count;
};

BOOL CALLBACK FindNthChildVisit(HWND child, LPARAM parameter) {
    ChildSearch* search = reinterpret_cast<ChildSearch*>(parameter);
    char className[CLASS_NAME_BYTES];
    if (!ReadClassName(child, className, CLASS_NAME_BYTES)) return TRUE;
    if (!SameClass(className, search->wantedClass)) return TRUE;
    ++search->count;
    if (search->count != search->wantedPosition) return TRUE;
    search->found = child;
    return FALSE;  // found: stop the enumeration
}

struct Discovery {
    const DialogDef* def;
    BoundControls* bound;
};

BOOL CALLBACK DiscoverVisit(HWND child, LPARAM parameter) {
    Discovery* discovery = reinterpret_cast<Discovery*>(parameter);
    const DialogDef& def = *discovery->def;
    char className[CLASS_NAME_BYTES];
    if (!ReadClassName(child, className, CLASS_NAME_BYTES)) return TRUE;
    LONG groupCount = def.groupCount < MAX_GROUPS ? def.groupCount : LONG(MAX_GROUPS);
    for (LONG g = 0; g < groupCount; ++g) {
        const ControlGroup& group = def.groups[g];
        if (!SameClass(className, group.className)) continue;
        LONG found = ++discovery->bound->foundCount[g];
        LONG editCount = group.editCount < MAX_EDITS ? group.editCount : LONG(MAX_EDITS);
        for (LONG e = 0; e < editCount; ++e) {
            if (group.edits[e].index == found) discovery->bound->windows[g][e] = child;
        }
    }
    return TRUE;  // every descendant is visited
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

bool Visible(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

}  // namespace

bool SameClass(const char* className, const char* wanted) { return lstrcmpiA(className, wanted) == 0; }

bool ReadClassName(HWND window, char* out, int outBytes) {
    if (outBytes <= 0) return false;
    out[0] = 0;
    if (!GetClassNameA(window, out, outBytes)) return false;
    out[outBytes - 1] = 0;
    return out[0] != 0;
}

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

bool TextMatches(HWND window, const wchar_t* pattern, WindowTextReader read) {
    wchar_t text[TEXT_CHARS];
    wchar_t wanted[TEXT_CHARS];
    ZeroMemory(text, sizeof(text));
    wanted[0] = 0;
    // An absent window has no text: the buffer stays empty.
    if (window) {
        if (read) {
            read(window, text, TEXT_CHARS);
        } else {
            GetWindowTextW(window, text, TEXT_CHARS);
        }
    }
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

bool ConditionHolds(const DialogCondition& condition, HWND dialog, WindowTextReader read) {
    HWND base = condition.onParent ? GetParent(dialog) : dialog;
    HWND target = condition.index > 0 ? FindNthChild(base, condition.className, condition.index) : base;
    switch (condition.type) {
        case COND_VISIBLE:
            return target && Visible(target);
        case COND_HIDDEN:
            return !target || !Visible(target);
        case COND_EXISTS:
            return target != nullptr;
        case COND_ABSENT:
            return target == nullptr;
        case COND_TEXT:
            return TextMatches(target, condition.text, read);
        default:
            return true;  // the commands never store another type
    }
}

bool ConditionsHold(HWND window, const DialogDef& def, WindowTextReader read) {
    LONG count = def.conditionCount;
    if (count > MAX_CONDITIONS) count = MAX_CONDITIONS;
    for (LONG i = 0; i < count; ++i) {
        if (!ConditionHolds(def.conditions[i], window, read)) return false;
    }
    return true;
}

int SelectDialogDef(HWND window, const char* className, WindowTextReader read) {
    // A window whose class could not be read must not match the definitions
    // that carry no class at all (the follow-up and pinned ones).
    if (!className || !className[0]) return -1;
    for (int i = 0; i < DefinitionCount(); ++i) {
        const DialogDef& def = DefinitionAt(i);
        if (!SameClass(className, def.className)) continue;
        if (ConditionsHold(window, def, read)) return i;
    }
    return -1;
}

void DiscoverControls(HWND container, const DialogDef& def, BoundControls* bound) {
    ZeroMemory(bound, sizeof(*bound));
    if (!container) return;  // never walk the top-level windows
    Discovery discovery = {&def, bound};
    EnumChildWindows(container, DiscoverVisit, reinterpret_cast<LPARAM>(&discovery));
}
