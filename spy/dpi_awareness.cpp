#include "dpi_awareness.h"

#include "console_text.h"

bool TakeDpiAwarenessOf(HWND window) {
    typedef DPI_AWARENESS_CONTEXT(WINAPI * GetWindowContext)(HWND);
    typedef DPI_AWARENESS_CONTEXT(WINAPI * SetThreadContext)(DPI_AWARENESS_CONTEXT);
    HMODULE user = GetModuleHandleW(L"user32.dll");
    if (!user || !window) return false;
    GetWindowContext get = (GetWindowContext)(void*)GetProcAddress(user, "GetWindowDpiAwarenessContext");
    SetThreadContext set = (SetThreadContext)(void*)GetProcAddress(user, "SetThreadDpiAwarenessContext");
    if (!get || !set) return false;
    DPI_AWARENESS_CONTEXT context = get(window);
    return context && set(context) != nullptr;
}

SystemDpiForProcessCall SystemDpiForProcessOfThisSystem() {
    HMODULE user = GetModuleHandleW(L"user32.dll");
    return user ? (SystemDpiForProcessCall)(void*)GetProcAddress(user, "GetSystemDpiForProcess") : nullptr;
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
