#include "targets.h"

#include "console_text.h"
#include "system_library.h"
#include "windows_outside.h"

namespace {

struct ClassSearch {
    const wchar_t* wanted;
    HWND found;
};

BOOL CALLBACK ClassSearchVisit(HWND window, LPARAM parameter) {
    ClassSearch* search = reinterpret_cast<ClassSearch*>(parameter);
    if (!IsWindowVisible(window)) return TRUE;
    if (lstrcmpiW(ClassNameW(window).c_str(), search->wanted) != 0) return TRUE;
    search->found = window;
    return FALSE;
}

const int PICK_SECONDS = 3;

struct TopSearch {
    HWND skip[2];  // the console and the window that owns it
    HWND shell;
    HWND found;
};

BOOL CALLBACK TopSearchVisit(HWND window, LPARAM parameter) {
    TopSearch* search = reinterpret_cast<TopSearch*>(parameter);
    if (window == search->skip[0] || window == search->skip[1] || window == search->shell) return TRUE;
    if (!IsWindowVisible(window) || IsIconic(window)) return TRUE;
    if (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return TRUE;
    RECT rect;
    if (!GetWindowRect(window, &rect) || rect.right <= rect.left || rect.bottom <= rect.top) return TRUE;
    std::wstring cls = ClassNameW(window);
    if (cls == L"Shell_TrayWnd" || cls == L"Shell_SecondaryTrayWnd" || cls == L"Progman" || cls == L"WorkerW")
        return TRUE;
    if (Cloaked(window)) return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

std::wstring HexadecimalHint(const std::wstring& text) {
    if (text.size() > 1 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) return L"";
    if (text.empty() || text.find_first_not_of(L"0123456789") != std::wstring::npos) return L"";
    ULONGLONG decimal = 0;
    for (wchar_t c : text) {
        decimal = decimal * 10 + (ULONGLONG)(c - L'0');
        if (decimal > 0xFFFFFFFFull) break;
    }
    std::wstring hint = L"handles are read as hexadecimal: " + text + L" is 0x" + text;
    if (decimal <= 0xFFFFFFFFull) {
        HWND meant = (HWND)(ULONG_PTR)decimal;
        hint += L"; the decimal number " + text + L" would be " + HandleText(meant) +
                (IsWindow(meant) ? L", which is a window: give --window " + HandleText(meant) : std::wstring());
    }
    return hint;
}

// The call is looked up at run time, so that the spy needs no DLL beyond the
// system's core ones.
bool Cloaked(HWND window) {
    typedef HRESULT(WINAPI * GetAttribute)(HWND, DWORD, PVOID, DWORD);
    static HMODULE dwm = LoadSystemLibrary(L"dwmapi.dll");
    static GetAttribute get = dwm ? (GetAttribute)(void*)GetProcAddress(dwm, "DwmGetWindowAttribute") : nullptr;
    const DWORD DWMWA_CLOAKED_ATTRIBUTE = 14;
    DWORD cloaked = 0;
    return get && SUCCEEDED(get(window, DWMWA_CLOAKED_ATTRIBUTE, &cloaked, sizeof cloaked)) && cloaked;
}

bool ParseHandle(const std::wstring& text, HWND* out) {
    const wchar_t* p = text.c_str();
    if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X')) p += 2;
    if (!*p) return false;
    ULONGLONG value = 0;
    for (; *p; ++p) {
        int digit;
        if (*p >= L'0' && *p <= L'9') digit = *p - L'0';
        else if (*p >= L'a' && *p <= L'f') digit = *p - L'a' + 10;
        else if (*p >= L'A' && *p <= L'F') digit = *p - L'A' + 10;
        else return false;
        value = value * 16 + digit;
        if (value > 0xFFFFFFFFull) return false;
    }
    *out = (HWND)(ULONG_PTR)value;
    return true;
}

HWND FindTarget(const TargetChoice& choice, std::wstring* reason) {
    switch (choice.kind) {
        case TargetChoice::HANDLE: {
            HWND window = nullptr;
            if (!ParseHandle(choice.value, &window)) {
                *reason = L"not a window handle: " + choice.value + L" (hexadecimal, such as 0x1A2B)";
                return nullptr;
            }
            std::wstring hexHint = HexadecimalHint(choice.value);
            if (!window || !IsWindow(window)) {
                *reason = L"no window " + HandleText(window) + (hexHint.empty() ? L"" : L"; " + hexHint);
                return nullptr;
            }
            if (!hexHint.empty()) PrintErr(L"formfit-spy: note: " + hexHint);
            HWND dialog = GetAncestor(window, GA_ROOT);
            if (dialog && dialog != window) {
                // formfit looks at dialogs; a control stands for the dialog it is in.
                PrintErr(L"formfit-spy: " + HandleText(window) + L" is a control (" + ClassNameW(window) + L") of the dialog " +
                         HandleText(dialog) + L": the spy looks at the dialog; give --window " + HandleText(dialog));
                return dialog;
            }
            return window;
        }
        case TargetChoice::CLASS: {
            ClassSearch search = {choice.value.c_str(), nullptr};
            EnumWindows(ClassSearchVisit, reinterpret_cast<LPARAM>(&search));
            if (!search.found) *reason = L"no visible top-level window of class " + choice.value;
            return search.found;
        }
        case TargetChoice::PICK: {
            for (int left = PICK_SECONDS; left > 0; --left) {
                PrintErr(Format(L"pointing at the dialog? picking the window under the mouse pointer in %d ...", left));
                Sleep(1000);
            }
            POINT at = {0, 0};
            HWND window = GetCursorPos(&at) ? WindowFromPoint(at) : nullptr;
            // The pointer usually rests on a control: the dialog is its top-level window.
            HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
            if (!root) *reason = Format(L"no window under the mouse pointer at %ld,%ld", at.x, at.y);
            else PrintErr(L"picked " + HandleText(root));
            return root;
        }
        case TargetChoice::TOP_WINDOW:
        default: {
            HWND window = TopWindowBesides(GetConsoleWindow());
            if (!window) *reason = L"no window on the screen besides the console (name one with --window, --class or --pick)";
            return window;
        }
    }
}

HWND TopWindowBesides(HWND console) {
    // The end of the console's chain of owners (GW_OWNER: an owner that is
    // not a pop-up window is no parent, so GetAncestor would not walk to it).
    HWND owner = console ? GetWindow(console, GW_OWNER) : nullptr;
    for (int depth = 0; owner && GetWindow(owner, GW_OWNER) && depth < 64; ++depth) owner = GetWindow(owner, GW_OWNER);
    TopSearch search = {{console, owner}, GetShellWindow(), nullptr};
    EnumWindows(TopSearchVisit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
