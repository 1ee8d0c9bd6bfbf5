#include "windows_outside.h"

#include "../formfit/matching.h"

int ReadTextOutside(HWND window, wchar_t* out, int outChars) {
    if (!out || outChars <= 0) return 0;
    ZeroMemory(out, outChars * sizeof(wchar_t));
    if (!window) return 0;
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, (WPARAM)outChars, (LPARAM)out, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                             SEND_TIMEOUT_MS, &copied))
        out[0] = 0;
    out[outChars - 1] = 0;
    return lstrlenW(out);
}

std::wstring TextOutside(HWND window) {
    wchar_t text[4096];
    ReadTextOutside(window, text, 4096);
    return text;
}

std::wstring ClassNameW(HWND window) {
    wchar_t name[256] = L"";
    GetClassNameW(window, name, 256);
    return name;
}

std::string ClassNameA(HWND window) {
    char name[256] = "";
    GetClassNameA(window, name, 256);
    return name;
}

namespace {

struct Collect {
    std::vector<HWND>* windows;
};

BOOL CALLBACK CollectVisit(HWND child, LPARAM parameter) {
    reinterpret_cast<Collect*>(parameter)->windows->push_back(child);
    return TRUE;
}

}  // namespace

std::vector<Descendant> DescendantsInOrder(HWND dialog) {
    std::vector<HWND> windows;
    Collect collect = {&windows};
    if (dialog) EnumChildWindows(dialog, CollectVisit, reinterpret_cast<LPARAM>(&collect));
    std::vector<Descendant> out;
    for (HWND window : windows) {
        Descendant d;
        d.window = window;
        d.depth = 0;
        for (HWND up = window; up && up != dialog && d.depth < 1000; up = GetParent(up)) ++d.depth;
        d.cls = ClassNameW(window);
        // Counted by formfit's own walk, the one that binds AddControl's index.
        d.index = ChildPosition(dialog, window);
        out.push_back(d);
    }
    return out;
}

RECT RectInParentOf(HWND window) {
    RECT rect = {0, 0, 0, 0};
    GetWindowRect(window, &rect);
    if (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) MapWindowPoints(nullptr, GetParent(window), (POINT*)&rect, 2);
    return rect;
}
