#include "dpi_awareness.h"

#include "console_text.h"

namespace {

typedef DPI_AWARENESS_CONTEXT(WINAPI* GetWindowAwarenessCall)(HWND);
typedef DPI_AWARENESS_CONTEXT(WINAPI* SetThreadAwarenessCall)(DPI_AWARENESS_CONTEXT);

template <typename Call>
Call UserCall(const char* name) {
    HMODULE user = GetModuleHandleW(L"user32.dll");
    return user ? (Call)(void*)GetProcAddress(user, name) : nullptr;
}

// Sets the thread's awareness to `window`'s; answers the one before, or null.
DPI_AWARENESS_CONTEXT Take(HWND window) {
    GetWindowAwarenessCall get = UserCall<GetWindowAwarenessCall>("GetWindowDpiAwarenessContext");
    SetThreadAwarenessCall set = UserCall<SetThreadAwarenessCall>("SetThreadDpiAwarenessContext");
    if (!get || !set || !window) return nullptr;
    DPI_AWARENESS_CONTEXT context = get(window);
    return context ? set(context) : nullptr;
}

}  // namespace

bool TakeDpiAwarenessOf(HWND window) { return Take(window) != nullptr; }

DpiAwarenessOf::DpiAwarenessOf(HWND window) : before_(Take(window)) {}

DpiAwarenessOf::~DpiAwarenessOf() {
    SetThreadAwarenessCall set = UserCall<SetThreadAwarenessCall>("SetThreadDpiAwarenessContext");
    if (set && before_) set(before_);
}

SystemDpiForProcessCall SystemDpiForProcessOfThisSystem() {
    return UserCall<SystemDpiForProcessCall>("GetSystemDpiForProcess");
}

std::wstring SystemDpiNote(HWND window, SystemDpiForProcessCall query) {
    DWORD processId = 0;
    if (!query || !GetWindowThreadProcessId(window, &processId) || !processId) return L"";
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return L"";
    const UINT theirs = query(process);
    CloseHandle(process);
    const UINT ours = query(GetCurrentProcess());
    if (!theirs || !ours || theirs == ours) return L"";
    return Format(L"  system DPI: %u in the dialog's process, %u in the spy (the display scale changed after the "
                  L"file manager started): where the dialog is aware of the system DPI, the rectangles here are "
                  L"scaled by %u/%u from what formfit measures; restart the file manager before taking figures from "
                  L"this listing",
                  theirs, ours, ours, theirs);
}
