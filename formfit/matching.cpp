// Dialog matching: class equality, then the definition's conditions in order;
// and the binding of a definition's edits to the dialog's controls. The
// library runs it inside the watcher's hooks on the file manager's
// user-interface thread; formfit-spy runs the same code from outside the
// file manager's process.
#include "matching.h"

namespace {

// The state of one search for the Nth descendant window of a class, or for
// the position of one window among the descendants of its class: the one
// way formfit counts controls.
struct ChildSearch {
    HWND found;
    HWND wantedWindow;  // null: the search is for wantedPosition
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
    if (child != search->wantedWindow && search->count != search->wantedPosition) return TRUE;
    search->found = child;
    return FALSE;  // found: stop the enumeration
}

struct Discovery {
    const DialogDef* def;
    BoundControls* bound;
};

// One descendant of the discovery's container, in enumeration order.
void DiscoverOne(Discovery* discovery, HWND child, const char* className) {
    const DialogDef& def = *discovery->def;
    for (LONG g = 0; g < GroupCountOf(def); ++g) {
        const ControlGroup& group = def.groups[g];
        if (!SameClass(className, group.className)) continue;
        LONG found = ++discovery->bound->foundCount[g];
        for (LONG e = 0; e < EditCountOf(group); ++e) {
            if (group.edits[e].index == found) discovery->bound->windows[g][e] = child;
        }
    }
}

BOOL CALLBACK DiscoverVisit(HWND child, LPARAM parameter) {
    char className[CLASS_NAME_BYTES];
    if (ReadClassName(child, className, CLASS_NAME_BYTES))
        DiscoverOne(reinterpret_cast<Discovery*>(parameter), child, className);
    return TRUE;  // every descendant is visited
}

BOOL CALLBACK WalkVisit(HWND child, LPARAM parameter) {
    DescendantWalk* walk = reinterpret_cast<DescendantWalk*>(parameter);
    if (walk->count >= MAX_WALKED_WINDOWS) {
        walk->complete = false;
        return FALSE;  // it serves no test: the rest need not be read
    }
    WalkedWindow& entry = walk->windows[walk->count++];
    entry.window = child;
    ReadClassName(child, entry.className, CLASS_NAME_BYTES);  // "" when unreadable
    return TRUE;
}

// The walk when it stands for a walk below `window`.
bool Serves(const DescendantWalk* walk, HWND window) { return walk && walk->complete && walk->root == window && window; }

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

bool SameClass(const char* className, const char* wanted) { return lstrcmpiA(className, wanted) == 0; }

bool ReadClassName(HWND window, char* out, int outBytes) {
    if (outBytes <= 0) return false;
    out[0] = 0;
    if (!GetClassNameA(window, out, outBytes)) return false;
    out[outBytes - 1] = 0;
    return out[0] != 0;
}

void WalkDescendants(HWND root, DescendantWalk* walk) {
    walk->root = root;
    walk->count = 0;
    walk->complete = true;
    if (root) EnumChildWindows(root, WalkVisit, reinterpret_cast<LPARAM>(walk));
}

HWND FindNthChild(HWND window, const char* className, LONG position, const DescendantWalk* walk) {
    // The child enumeration of a null window would walk every top-level
    // window of the desktop; a search below no window finds nothing.
    if (!window || position <= 0) return nullptr;
    if (Serves(walk, window)) {
        const char* wanted = className ? className : "";
        LONG count = 0;
        for (LONG i = 0; i < walk->count; ++i) {
            const WalkedWindow& entry = walk->windows[i];
            if (!entry.className[0] || !SameClass(entry.className, wanted)) continue;
            if (++count == position) return entry.window;
        }
        return nullptr;
    }
    ChildSearch search;
    search.found = nullptr;
    search.wantedWindow = nullptr;
    search.wantedClass[0] = 0;
    lstrcpynA(search.wantedClass, className ? className : "", CLASS_NAME_BYTES);
    search.wantedPosition = position;
    search.count = 0;
    EnumChildWindows(window, FindNthChildVisit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

LONG ChildPosition(HWND window, HWND child) {
    if (!window || !child) return 0;
    ChildSearch search;
    search.found = nullptr;
    search.wantedWindow = child;
    search.wantedPosition = 0;  // never reached: the count starts at 1
    search.count = 0;
    if (!ReadClassName(child, search.wantedClass, CLASS_NAME_BYTES)) return 0;
    EnumChildWindows(window, FindNthChildVisit, reinterpret_cast<LPARAM>(&search));
    return search.found == child ? search.count : 0;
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
            // The one call on a hook path that runs code of somebody else's
            // inside a counted call: GetWindowTextW sends WM_GETTEXT to a
            // window of the file manager's, whose procedure (and the hooks
            // after ours) run before it returns here. Its answer decides the
            // show, so the gate cannot make it after the work has returned;
            // the detach's bounded wait covers it.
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

bool ConditionTestsTheDialog(const DialogCondition& condition) { return !condition.onParent && condition.index <= 0; }

bool VisibleAtShow(HWND window, HWND dialog) {
    // The dialog is looked at while its show is about to be processed: its
    // own visible style is not set yet, whenever the look is taken.
    if (!window || window == dialog) return false;
    return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

HWND ConditionTarget(const DialogCondition& condition, HWND dialog, const DescendantWalk* walk) {
    HWND base = condition.onParent ? GetParent(dialog) : dialog;
    return condition.index > 0 ? FindNthChild(base, condition.className, condition.index, walk) : base;
}

bool ConditionHolds(const DialogCondition& condition, HWND dialog, WindowTextReader read, const DescendantWalk* walk) {
    HWND target = ConditionTarget(condition, dialog, walk);
    switch (condition.type) {
        case COND_VISIBLE:
            return VisibleAtShow(target, dialog);
        case COND_HIDDEN:
            return !VisibleAtShow(target, dialog);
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

int FirstFailingCondition(HWND window, const DialogDef& def, WindowTextReader read, const DescendantWalk* walk) {
    for (LONG i = 0; i < ConditionCountOf(def); ++i) {
        if (!ConditionHolds(def.conditions[i], window, read, walk)) return (int)i;
    }
    return -1;
}

bool ConditionsHold(HWND window, const DialogDef& def, WindowTextReader read) {
    return FirstFailingCondition(window, def, read) < 0;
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

void DiscoverControls(HWND container, const DialogDef& def, BoundControls* bound, const DescendantWalk* walk) {
    ZeroMemory(bound, sizeof(*bound));
    if (!container) return;  // never walk the top-level windows
    Discovery discovery = {&def, bound};
    if (Serves(walk, container)) {
        for (LONG i = 0; i < walk->count; ++i)
            if (walk->windows[i].className[0]) DiscoverOne(&discovery, walk->windows[i].window, walk->windows[i].className);
        return;
    }
    EnumChildWindows(container, DiscoverVisit, reinterpret_cast<LPARAM>(&discovery));
}
