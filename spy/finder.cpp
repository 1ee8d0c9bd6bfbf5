#include "finder.h"

#include "finder_ids.h"
#include "finder_reading.h"

namespace {

const wchar_t kOutlineClass[] = FINDER_OUTLINE_CLASS;
const int OUTLINE_THICKNESS = 3;
const int FINDER_MARGIN = 8;
// During a drag the finder also looks where the pointer is at this pace, so
// that it follows a pointer whose last move reached it as no message (Wine
// merges and drops moves under load).
const UINT_PTR DRAG_TIMER = 1;
const UINT DRAG_TIMER_MS = 100;

// The finder's state, behind the dialog's DWLP_USER.
struct Finder {
    HWND dialog;
    HWND outline[4];  // top, bottom, left, right: four bars around the target
    bool dragging;
    HWND target;          // the window the fields show, during a drag too
    FinderFields shown;   // what the fields show
    FinderFields before;  // what they showed when the drag began (Esc puts it back)
    HWND targetBefore;
};

Finder* FinderOf(HWND dialog) { return reinterpret_cast<Finder*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

void ShowFields(Finder* finder, const FinderFields& f) {
    finder->shown = f;
    const struct {
        int id;
        const std::wstring* text;
    } fields[] = {
        {IDC_FINDER_DIALOG_CLASS, &f.dialogClass},       {IDC_FINDER_DIALOG_TITLE, &f.dialogTitle},
        {IDC_FINDER_DIALOG_NAMED, &f.dialogNamed},       {IDC_FINDER_DIALOG_SCALE, &f.dialogScale},
        {IDC_FINDER_CONTROL_CLASS, &f.controlClass},     {IDC_FINDER_CONTROL_INDEX, &f.controlIndex},
        {IDC_FINDER_CONTROL_IN_PARENT, &f.inParent},     {IDC_FINDER_CONTROL_ON_SCREEN, &f.onScreen},
        {IDC_FINDER_CONTROL_TEXT, &f.controlText},       {IDC_FINDER_CONTROL_VISIBLE, &f.controlVisible},
        {IDC_FINDER_LINES, &f.lines},                    {IDC_FINDER_STATUS, &f.notes},
    };
    for (const auto& field : fields) SetDlgItemTextW(finder->dialog, field.id, field.text->c_str());
    EnableWindow(GetDlgItem(finder->dialog, IDC_FINDER_COPY), !f.lines.empty());
}

// The outline: four thin top-most windows of the finder's own along the
// target's edges. They cover nothing but the edges and draw nothing on the
// target, so that when they go the target repaints what lay under them.
void RegisterOutlineClass() {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExW(GetModuleHandleW(nullptr), kOutlineClass, &wc)) return;
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = CreateSolidBrush(RGB(230, 0, 0));
    wc.lpszClassName = kOutlineClass;
    RegisterClassExW(&wc);
}

void CreateOutline(Finder* finder) {
    RegisterOutlineClass();
    for (HWND& bar : finder->outline)
        bar = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT, kOutlineClass,
                              L"", WS_POPUP, 0, 0, 1, 1, finder->dialog, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void HideOutline(Finder* finder) {
    for (HWND bar : finder->outline)
        if (bar) ShowWindow(bar, SW_HIDE);
}

void OutlineAround(Finder* finder, HWND target) {
    RECT r;
    if (!target || !GetWindowRect(target, &r)) {
        HideOutline(finder);
        return;
    }
    const int t = OUTLINE_THICKNESS, w = r.right - r.left, h = r.bottom - r.top;
    const RECT bars[4] = {{r.left, r.top, w, t}, {r.left, r.bottom - t, w, t}, {r.left, r.top, t, h}, {r.right - t, r.top, t, h}};
    for (int i = 0; i < 4; ++i) {
        if (!finder->outline[i]) continue;
        SetWindowPos(finder->outline[i], HWND_TOPMOST, bars[i].left, bars[i].top, bars[i].right, bars[i].bottom,
                     SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
}

// The point of a mouse message to the finder, on the screen. With the mouse
// captured, the message says where the pointer was, also outside the finder;
// the pointer may have moved on since.
POINT MessagePoint(Finder* finder, LPARAM lParam) {
    POINT at = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    ClientToScreen(finder->dialog, &at);
    return at;
}

// Follows the pointer during a drag: a new target gets the outline and the fields.
void Track(Finder* finder, POINT at) {
    bool onFinder = false;
    HWND target = WindowForFinder(at, GetCurrentProcessId(), finder->dialog, &onFinder);
    if (!target) {
        HideOutline(finder);
        finder->target = nullptr;
        return;
    }
    if (target == finder->target) return;
    finder->target = target;
    OutlineAround(finder, target);
    ShowFields(finder, ReadFinderFields(target));
}

bool OnCrosshair(Finder* finder, LPARAM lParam) {
    POINT at = MessagePoint(finder, lParam);
    RECT box;
    return GetWindowRect(GetDlgItem(finder->dialog, IDC_FINDER_CROSSHAIR), &box) && PtInRect(&box, at);
}

void BeginDrag(Finder* finder) {
    finder->before = finder->shown;
    finder->targetBefore = finder->target;
    finder->dragging = true;
    // The keyboard comes here, for Esc: the press on the crosshair was the
    // last input, so Windows lets the finder come to the front.
    SetForegroundWindow(finder->dialog);
    SetFocus(finder->dialog);
    SetCapture(finder->dialog);
    SetTimer(finder->dialog, DRAG_TIMER, DRAG_TIMER_MS, nullptr);
    SetCursor(LoadCursorW(nullptr, (LPCWSTR)IDC_CROSS));
    InvalidateRect(GetDlgItem(finder->dialog, IDC_FINDER_CROSSHAIR), nullptr, TRUE);  // the cross leaves its box
}

// Ends a drag: kept, the fields show where the pointer was let go (read
// afresh); cancelled, they show again what they showed before it.
void EndDrag(Finder* finder, bool keep) {
    if (!finder->dragging) return;
    finder->dragging = false;  // before the release, whose capture change comes back here
    KillTimer(finder->dialog, DRAG_TIMER);
    if (GetCapture() == finder->dialog) ReleaseCapture();
    HideOutline(finder);
    if (keep && finder->target) {
        ShowFields(finder, ReadFinderFields(finder->target));
    } else {
        finder->target = finder->targetBefore;
        ShowFields(finder, finder->before);
    }
    InvalidateRect(GetDlgItem(finder->dialog, IDC_FINDER_CROSSHAIR), nullptr, TRUE);
}

void DrawCrosshair(Finder* finder, const DRAWITEMSTRUCT* item) {
    RECT box = item->rcItem;
    FillRect(item->hDC, &box, GetSysColorBrush(COLOR_WINDOW));
    DrawEdge(item->hDC, &box, EDGE_SUNKEN, BF_RECT);
    if (finder && finder->dragging) return;
    HCURSOR cross = LoadCursorW(nullptr, (LPCWSTR)IDC_CROSS);
    int size = GetSystemMetrics(SM_CXCURSOR);
    DrawIconEx(item->hDC, (box.left + box.right - size) / 2, (box.top + box.bottom - size) / 2, cross, size, size, 0,
               nullptr, DI_NORMAL);
}

void CopyLines(Finder* finder) {
    const std::wstring& lines = finder->shown.lines;
    bool copied = false;
    // Another program (a clipboard manager, for one) may hold the clipboard
    // for a moment.
    bool open = false;
    for (int attempt = 0; !lines.empty() && !open && attempt < 20; ++attempt) {
        open = OpenClipboard(finder->dialog) != FALSE;
        if (!open) Sleep(25);
    }
    if (open) {
        EmptyClipboard();
        size_t bytes = (lines.size() + 1) * sizeof(wchar_t);
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
        if (void* to = memory ? GlobalLock(memory) : nullptr) {
            CopyMemory(to, lines.c_str(), bytes);
            GlobalUnlock(memory);
            copied = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        }
        if (memory && !copied) GlobalFree(memory);
        CloseClipboard();
    }
    SetDlgItemTextW(finder->dialog, IDC_FINDER_STATUS,
                    copied ? L"The lines are on the clipboard." : L"The clipboard is in use by another program: try again.");
}

// Top right on the work area of the primary monitor, out of the way of the
// dialogs a user points at.
void PlaceInCorner(HWND dialog) {
    RECT work, own;
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) || !GetWindowRect(dialog, &own)) return;
    SetWindowPos(dialog, HWND_TOPMOST, work.right - (own.right - own.left) - FINDER_MARGIN, work.top + FINDER_MARGIN, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE);
}

INT_PTR CALLBACK FinderProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Finder* finder = FinderOf(dialog);
    switch (message) {
        case WM_INITDIALOG:
            finder = reinterpret_cast<Finder*>(lParam);
            finder->dialog = dialog;
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            CreateOutline(finder);
            EnableWindow(GetDlgItem(dialog, IDC_FINDER_COPY), FALSE);
            PlaceInCorner(dialog);
            return TRUE;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:  // a press soon after the last one on the crosshair
            // The crosshair's box is a static control that lets clicks through to the dialog.
            if (finder && !finder->dragging && OnCrosshair(finder, lParam)) BeginDrag(finder);
            return TRUE;
        case WM_MOUSEMOVE:
            if (finder && finder->dragging) Track(finder, MessagePoint(finder, lParam));
            return TRUE;
        case WM_TIMER:
            if (wParam != DRAG_TIMER) return FALSE;
            if (finder && finder->dragging) {
                POINT at;
                if (GetCursorPos(&at)) Track(finder, at);
            }
            return TRUE;
        case WM_LBUTTONUP:
            // The fields keep what the outline showed when the button was let go.
            if (finder && finder->dragging) {
                EndDrag(finder, true);
            }
            return TRUE;
        case WM_CAPTURECHANGED:
        case WM_CANCELMODE:
            // Another window took the mouse: the drag ends as Esc ends it.
            if (finder && finder->dragging) EndDrag(finder, false);
            return FALSE;
        case WM_DRAWITEM:
            if (wParam != IDC_FINDER_CROSSHAIR) return FALSE;
            DrawCrosshair(finder, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDC_FINDER_COPY && finder) CopyLines(finder);
            // IDCANCEL (Esc) does not close the finder: only closing the window does.
            return TRUE;
        case WM_CLOSE:
            DestroyWindow(dialog);
            return TRUE;
        case WM_DESTROY:
            if (finder)
                for (HWND& bar : finder->outline)
                    if (bar) DestroyWindow(bar), bar = nullptr;
            PostQuitMessage(0);
            return TRUE;
    }
    return FALSE;
}

}  // namespace

int RunFinder() {
    Finder finder = {};
    HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_FINDER), nullptr, FinderProc,
                                     reinterpret_cast<LPARAM>(&finder));
    if (!dialog) return -1;
    ShowWindow(dialog, SW_SHOW);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Esc during a drag ends it, whichever window has the keyboard.
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE && finder.dragging) {
            EndDrag(&finder, false);
            continue;
        }
        if (IsDialogMessageW(dialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
