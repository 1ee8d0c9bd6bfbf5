/*
 * Registers a plain window class whose procedure only does default handling, and creates one
 * shown, unactivated 800 by 600 window of it on the calling thread.
 */
#include "main_window.h"

const wchar_t kStandInMainClass[] = L"QuorvelStandInFileManager";

static LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateStandInMainWindow() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = kStandInMainClass;
    RegisterClassExW(&wc);  // a second registration fails harmlessly
    HWND window = CreateWindowExW(0, kStandInMainClass, L"Stand-in file manager", WS_OVERLAPPEDWINDOW,
                                  100, 100, 800, 600, nullptr, nullptr, instance, nullptr);
    // Shown without activation, so it does not take focus from whichever window is active.
    if (window) ShowWindow(window, SW_SHOWNOACTIVATE);
    return window;
}
