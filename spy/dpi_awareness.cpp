#include "dpi_awareness.h"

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
