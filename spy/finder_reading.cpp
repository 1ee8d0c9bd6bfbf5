#include "finder_reading.h"

#include "../formfit/command_grammar.h"
#include "../formfit/definitions.h"
#include "../formfit/matching.h"
#include "console_text.h"
#include "dpi_awareness.h"
#include "listing.h"
#include "targets.h"
#include "windows_outside.h"

namespace {

// The finder asks while the user drags: a program that does not answer at
// once is not waited for long.
const UINT FINDER_SEND_TIMEOUT_MS = 1000;
const int MAX_DEPTH = 64;
const int MAX_SIBLINGS = 10000;

struct TopSearch {
    POINT at;
    DWORD ownProcess;
    HWND finder;
    HWND found;
    bool onFinder;
};

bool HoldsPoint(HWND window, POINT at) {
    RECT rect;
    if (!GetWindowRect(window, &rect) || !PtInRect(&rect, at)) return false;
    // A window with a region of its own takes only the points inside it.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (!region) return true;
    int kind = GetWindowRgn(window, region);
    bool inside = kind == ERROR || PtInRegion(region, at.x - rect.left, at.y - rect.top);
    DeleteObject(region);
    return inside;
}

BOOL CALLBACK TopSearchVisit(HWND window, LPARAM parameter) {
    TopSearch* search = reinterpret_cast<TopSearch*>(parameter);
    if (!IsWindowVisible(window) || IsIconic(window)) return TRUE;
    LONG ex = GetWindowLongW(window, GWL_EXSTYLE);
    // A layered window that lets the mouse through is not where the user points.
    if ((ex & WS_EX_LAYERED) && (ex & WS_EX_TRANSPARENT)) return TRUE;
    if (!HoldsPoint(window, search->at) || Cloaked(window)) return TRUE;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->ownProcess) {
        // The outline's bars lie over the target's edges: the point goes through them.
        if (window != search->finder) return TRUE;
        search->onFinder = true;
        return FALSE;
    }
    search->found = window;
    return FALSE;
}

LONGLONG Area(const RECT& r) { return (LONGLONG)(r.right - r.left) * (r.bottom - r.top); }

bool OwnVisibleBit(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

// The deepest descendant of `window` whose rectangle holds the point.
HWND DeepestChildAt(HWND window, POINT at) {
    HWND current = window;
    for (int depth = 0; depth < MAX_DEPTH; ++depth) {
        HWND best = nullptr;
        bool bestVisible = false;
        LONGLONG bestArea = 0;
        int siblings = 0;
        for (HWND child = GetWindow(current, GW_CHILD); child && siblings < MAX_SIBLINGS;
             child = GetWindow(child, GW_HWNDNEXT), ++siblings) {
            RECT rect;
            if (!GetWindowRect(child, &rect) || !PtInRect(&rect, at)) continue;
            bool visible = OwnVisibleBit(child);
            LONGLONG area = Area(rect);
            if (!best || (visible && !bestVisible) || (visible == bestVisible && area < bestArea)) {
                best = child;
                bestVisible = visible;
                bestArea = area;
            }
        }
        if (!best) break;
        current = best;
    }
    return current;
}

// Adds a sentence to the notes.
void AddNote(std::wstring* notes, const std::wstring& sentence) {
    if (!notes->empty()) *notes += L" ";
    *notes += sentence;
}

const wchar_t kHigherRights[] =
    L"the program runs with higher rights than formfit-spy, and Windows keeps its messages from formfit-spy "
    L"(start formfit-spy as administrator to read it)";

// The window's text through WM_GETTEXT. When the window does not answer,
// says why in `note`; the text is then Windows' own copy of it where Windows
// keeps one (the caption of a top-level window, the text a control was
// created with), or empty.
std::wstring TextOrNote(HWND window, const wchar_t* what, std::wstring* note) {
    wchar_t text[4096];
    ZeroMemory(text, sizeof text);
    DWORD_PTR copied = 0;
    SetLastError(0);
    if (SendMessageTimeoutW(window, WM_GETTEXT, (WPARAM)4096, (LPARAM)text, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                            FINDER_SEND_TIMEOUT_MS, &copied)) {
        text[4095] = 0;
        return text;
    }
    DWORD error = GetLastError();
    std::wstring why = error == ERROR_ACCESS_DENIED ? std::wstring(kHigherRights)
                       : error == ERROR_TIMEOUT || error == 0
                           ? Format(L"the program did not answer within %u ms", FINDER_SEND_TIMEOUT_MS)
                           : Format(L"Windows answered error %lu", error);
    AddNote(note, std::wstring(L"The ") + what + L" could not be read: " + why + L".");
    text[0] = 0;
    GetWindowTextW(window, text, 4096);  // never sends to another process
    if (!text[0]) return L"(cannot be read)";
    AddNote(note, std::wstring(L"The ") + what + L" shown is Windows' own copy of it.");
    return text;
}

// Which line can name the dialog's class, and which built-in keyword; or
// why no line can.
std::wstring NamedBy(HWND dialog, const std::wstring& cls) {
    if (cls.empty()) return L"no line can: its class cannot be read";
    if (cls.find(L'"') != std::wstring::npos)
        return L"no line can: the class holds a double quote, which a script line cannot pass on";
    std::wstring line;
    if (!ScriptLine(COMMAND_ADD_DIALOG, ClassToken(cls), &line))
        return Format(L"no line can: the class is %d characters long, formfit reads %d characters of arguments, and "
                      L"a cut class never matches",
                      (int)ClassToken(cls).size(), (int)ARG_LIMIT_CHARS);
    std::string ansi = ClassNameA(dialog);
    int count = 0;
    const KindKeyword* keywords = KindKeywords(&count);
    for (int k = 0; k < count; ++k) {
        const char* builtIn = KindClassName(keywords[k].kind);
        if (builtIn[0] && SameClass(ansi.c_str(), builtIn)) line += std::wstring(L", or ") + keywords[k].word;
    }
    return line;
}

std::wstring RectText(const RECT& rect) { return DescribeRect(rect); }

}  // namespace

HWND WindowForFinder(POINT screen, DWORD ownProcess, HWND finder, bool* onFinder) {
    TopSearch search = {screen, ownProcess, finder, nullptr, false};
    EnumWindows(TopSearchVisit, reinterpret_cast<LPARAM>(&search));
    if (onFinder) *onFinder = search.onFinder;
    return search.found ? DeepestChildAt(search.found, screen) : nullptr;
}

FinderFields ReadFinderFields(HWND target) {
    FinderFields f;
    HWND dialog = target ? GetAncestor(target, GA_ROOT) : nullptr;
    if (!dialog || !IsWindow(target)) {
        f.notes = L"The window is gone.";
        return f;
    }
    // Measured as the target's own program measures: formfit, inside it,
    // sees its pixels.
    DpiAwarenessOf awareness(dialog);

    f.dialogClass = ClassNameW(dialog);
    f.dialogTitle = TextOrNote(dialog, L"dialog's title", &f.notes);
    f.dialogNamed = NamedBy(dialog, f.dialogClass);
    RECT client = {0, 0, 0, 0};
    GetClientRect(dialog, &client);
    f.dialogScale = ClientWidthAndScale(client.right - client.left);

    std::wstring dialogLine;
    ScriptLine(COMMAND_ADD_DIALOG, ClassToken(f.dialogClass), &dialogLine);
    f.lines = dialogLine + L"\r\n";

    if (target == dialog) {
        f.controlClass = L"(none: the point is on the dialog itself)";
        return f;
    }
    f.controlClass = ClassNameW(target);
    // formfit's own count, the one that binds AddControl's index.
    LONG index = ChildPosition(dialog, target);
    f.controlIndex = index > 0 ? Format(L"%ld", index) : L"(not counted: its class cannot be read)";
    f.inParent = RectText(RectInParentOf(target));
    RECT screen = {0, 0, 0, 0};
    GetWindowRect(target, &screen);
    f.onScreen = RectText(screen);
    f.controlText = OneLine(TextOrNote(target, L"control's text", &f.notes));
    f.controlVisible = OwnVisibleBit(target) ? L"visible" : L"hidden";
    if (!IsWindowEnabled(target)) f.controlVisible += L", disabled";
    if (index <= 0) return f;

    std::wstring args = ClassToken(f.controlClass) + Format(L" %ld", index), line;
    if (!ScriptLine(COMMAND_ADD_CONTROL, args + L" /X:0 /Y:0", &line) && ScriptLine(COMMAND_ADD_CONTROL, args, &line))
        AddNote(&f.notes, Format(L"The class leaves no room for /X:0 /Y:0 on the line: formfit reads %d characters "
                                 L"of arguments.",
                                 (int)ARG_LIMIT_CHARS));
    f.lines += line + L"\r\n";
    return f;
}
