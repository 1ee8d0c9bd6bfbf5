// finder-picture <formfit-spy.exe> <picture.bmp>: the picture of formfit-spy's
// finder at work for the reference. It shows the stand-in copy/move dialog,
// starts the finder beside it, drags the crosshair onto a check box inside
// the dialog's option group and, with the mouse button still held (the
// outline shown, the fields following), takes the screen around both
// windows. Exit code 0 when the picture was written.
#include <windows.h>

#include <cstdio>
#include <string>

#include "filemanager.h"
#include "finder_driver.h"
#include "standin_host.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: finder-picture <formfit-spy.exe> <picture.bmp>\n");
        return 2;
    }
    // A white backdrop under both windows, where the screen would be black.
    WNDCLASSW white = {};
    white.lpfnWndProc = DefWindowProcW;
    white.hInstance = GetModuleHandleW(nullptr);
    white.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    white.lpszClassName = L"QvFinderPictureBackdrop";
    RegisterClassW(&white);
    HWND backdrop = CreateWindowExW(WS_EX_TOOLWINDOW, white.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0,
                                    GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                    nullptr, nullptr);
    CopyMoveDialogOptions folded;
    folded.unfolded = 0;
    folded.unfoldDelayMs = 0;
    HWND dialog = CreateCopyMoveDialog(nullptr, folded);
    if (!dialog) return 1;
    SetWindowPos(dialog, HWND_TOPMOST, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(dialog, SW_SHOWNOACTIVATE);
    StandInHost::Pump(200);

    FinderDriver finder([](DWORD ms) { StandInHost::Pump(ms); });
    if (!finder.Start(argv[1])) {
        fprintf(stderr, "the finder did not start\n");
        return 1;
    }
    RECT d = WindowRectOf(dialog);
    SetWindowPos(finder.Window(), HWND_TOPMOST, d.right + 16, d.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    StandInHost::Pump(200);

    HWND target = NthDescendant(dialog, kOptionCheckBoxClass, 2);
    RECT t = WindowRectOf(target);
    POINT at = {t.left + 60, (t.top + t.bottom) / 2};
    bool dragged = finder.DragTo(at, [&] {
        return finder.ShownOutlineBars() == 4 && finder.Field(IDC_FINDER_CONTROL_TEXT) == TextOf(target);
    });
    StandInHost::Pump(300);  // everything painted
    RECT f = WindowRectOf(finder.Window());
    const int margin = 12;
    RECT both = {(d.left < f.left ? d.left : f.left) - margin, (d.top < f.top ? d.top : f.top) - margin,
                 (d.right > f.right ? d.right : f.right) + margin, (d.bottom > f.bottom ? d.bottom : f.bottom) + margin};
    bool saved = dragged && SaveScreenBitmap(both, argv[2]);
    finder.Release([&] { return finder.ShownOutlineBars() == 0; });
    DWORD code = finder.Close();
    DestroyWindow(dialog);
    DestroyWindow(backdrop);
    if (!dragged) fprintf(stderr, "the finder did not follow the drag\n");
    if (code != 0) fprintf(stderr, "the finder ended with %lu\n", code);
    return saved && code == 0 ? 0 : 1;
}
