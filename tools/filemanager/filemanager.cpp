#include "filemanager.h"

#include <cstdio>

const wchar_t kCopyMoveDialogClass[] = L"TInpComboDlg";
const wchar_t kButtonClass[] = L"TButton";
const wchar_t kComboBoxClass[] = L"TMyComboBox";
const wchar_t kCheckBoxClass[] = L"TMyCheckBox";
const wchar_t kOptionCheckBoxClass[] = L"TCheckBox";
const wchar_t kGroupBoxClass[] = L"TMyGroupBox";
const wchar_t kLabelClass[] = L"TStaticText";

namespace {

// CreateTopLevel uses this style both to size the outer frame and to create the window, so the
// client area comes out exactly as asked. It has no WS_VISIBLE, so dialogs start hidden.
const DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
const int kDialogLeft = 150;
const int kDialogTop = 120;
const int kCopyMoveClientHeight = 334;
const UINT_PTR kUnfoldTimer = 1;

// The copy/move dialog's own state, behind GWLP_USERDATA.
struct CopyMoveState {
    // Null until AddOptionGroup runs. It stays null when the dialog is built without its group,
    // which makes UnfoldCopyOptions answer false.
    HWND optionGroup = nullptr;
    // Set once the combo box exists, and never reset.
    bool unfolded = false;
    UINT unfoldDelayMs = 0;
    int designWidth = 0;  // client width at creation: unfolded controls are sized for it
};

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// The first registration of a name fixes its procedure and background. A later call for the same
// name returns early and the existing class is used, so a custom dialog class named like a control
// class keeps CustomDialogProc.
void RegisterOnce(const wchar_t* className, WNDPROC procedure, HBRUSH background) {
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(Instance(), className, &existing)) return;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = procedure;
    wc.hInstance = Instance();
    wc.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    RegisterClassExW(&wc);
}

// Controls draw themselves by their class, enough to see a layout; each
// draws its text in StandInTextRect.
void PaintControl(HWND window, HDC dc) {
    RECT rect;
    GetClientRect(window, &rect);
    RECT textRect = StandInTextRect(window);
    // Texts longer than 255 characters are cut at 255.
    wchar_t text[256] = L"";
    GetWindowTextW(window, text, 256);
    std::wstring cls = ClassOf(window);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    if (cls == kButtonClass) {
        FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &rect, EDGE_RAISED, BF_RECT);
        format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    } else if (cls == kComboBoxClass) {
        FillRect(dc, &rect, GetSysColorBrush(COLOR_WINDOW));
        DrawEdge(dc, &rect, EDGE_SUNKEN, BF_RECT);
        RECT arrow = {rect.right - 18, rect.top + 2, rect.right - 2, rect.bottom - 2};
        FillRect(dc, &arrow, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &arrow, EDGE_RAISED, BF_RECT);
    } else if (cls == kCheckBoxClass || cls == kOptionCheckBoxClass) {
        // A 13 by 13 box at the left, 2 pixels down. StandInTextRect starts the text 18 pixels in,
        // leaving a 5-pixel gap.
        RECT box = {rect.left, rect.top + 2, rect.left + 13, rect.top + 15};
        FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
        DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
    } else if (cls == kGroupBoxClass) {
        // The etched frame starts 7 pixels down, near the middle of the 14-pixel title strip. The
        // opaque title background set below blanks the line where the title text is drawn.
        RECT frame = {rect.left, rect.top + 7, rect.right, rect.bottom};
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        format = DT_LEFT | DT_SINGLELINE;
    }
    // Clipped to its room, so that a room too small shows.
    DrawTextW(dc, text, -1, &textRect, format);
    SelectObject(dc, oldFont);
}

LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        PaintControl(window, dc);
        EndPaint(window, &ps);
        return 0;
    }
    // DefWindowProcW stores the new text. The invalidation is what makes the changed text show,
    // because this class paints only on WM_PAINT.
    if (message == WM_SETTEXT) {
        LRESULT result = DefWindowProcW(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, TRUE);
        return result;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK CopyMoveProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // This is null while CreateWindowExW sends its first messages, before CreateCopyMoveDialog
    // stores the state, and again after WM_NCDESTROY. Each case below either checks for null or
    // does not need the state.
    CopyMoveState* state = reinterpret_cast<CopyMoveState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        // wParam is nonzero when the window is being shown. The timer starts only while the
        // options are still folded and a delay was given, so a zero delay leaves unfolding to
        // UnfoldCopyOptions.
        case WM_SHOWWINDOW:
            // The options unfold a moment after the dialog appears.
            if (wParam && state && !state->unfolded && state->unfoldDelayMs)
                SetTimer(window, kUnfoldTimer, state->unfoldDelayMs, nullptr);
            break;
        case WM_TIMER:
            if (wParam == kUnfoldTimer) {
                // The timer is killed before unfolding so that it fires only once per show.
                KillTimer(window, kUnfoldTimer);
                UnfoldCopyOptions(window);
                return 0;
            }
            break;
        case WM_CLOSE:
            // Closing only hides the dialog, so its handle and state survive for a later show.
            // Only DestroyWindow frees them.
            ShowWindow(window, SW_HIDE);
            return 0;
        case WM_NCDESTROY:
            // Cleared before the delete, so any message after this one reads null rather than
            // freed memory.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            delete state;
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK CustomDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Every message is appended before it is handled, including those sent during creation.
    RecordedMessages().push_back({window, message, wParam, lParam});
    // Messages in the application range, WM_APP through 0xBFFF, are answered with EchoResult of
    // their parameters instead of default handling.
    if (message >= WM_APP && message <= 0xBFFF) return EchoResult(wParam, lParam);
    if (message == WM_CLOSE) {
        ShowWindow(window, SW_HIDE);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateTopLevel(const wchar_t* className, HWND owner, int clientWidth, int clientHeight, const wchar_t* title) {
    RECT outer = {0, 0, clientWidth, clientHeight};
    // Turns the wanted client size into the outer size for the same style and extended style used
    // below. For example, a 532 by 334 client gets a larger frame whose client area is exactly 532
    // by 334.
    AdjustWindowRectEx(&outer, kDialogStyle, FALSE, WS_EX_DLGMODALFRAME);
    return CreateWindowExW(WS_EX_DLGMODALFRAME, className, title, kDialogStyle, kDialogLeft, kDialogTop,
                           outer.right - outer.left, outer.bottom - outer.top, owner, nullptr, Instance(),
                           nullptr);
}

int ShowCopyOptionsSetting() {
    wchar_t path[MAX_PATH] = L"";
    // The call returns 0 when the variable is unset, and MAX_PATH or more when the path does not
    // fit. Both cases count as folded.
    DWORD length = GetEnvironmentVariableW(L"COMMANDER_INI", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 0;
    // A missing key or section yields the default 0, which is folded.
    return (int)GetPrivateProfileIntW(L"Configuration", L"ShowCopyOptions", 0, path);
}

// The option group's combo box: on the first row, right of the first check
// box, up to 10 pixels before the group's right edge at the design width.
const int kOptionComboLeft = 270;
// The width leaves 10 pixels before the group's right edge. The group is designWidth - 20 wide, so
// at 532 the combo is 532 - 20 - 270 - 10 = 232 wide and ends at 502, inside a group 512 wide.
HWND AddOptionCombo(HWND group, int designWidth) {
    return AddStandInControl(group, kComboBoxClass, kOptionComboLeft, 17, designWidth - 20 - kOptionComboLeft - 10, 22,
                             L"Ask");
}

HWND AddOptionGroup(HWND dialog, int clientWidth, bool withComboBox) {
    // The group spans the client width less 10 pixels on each side. Its three check boxes stack 21
    // pixels apart.
    HWND group = AddStandInControl(dialog, kGroupBoxClass, 10, 132, clientWidth - 20, 84, L"Options");
    AddStandInControl(group, kOptionCheckBoxClass, 10, 17, 250, 18, L"Copy attributes");
    AddStandInControl(group, kOptionCheckBoxClass, 10, 38, 250, 18, L"Copy date and time");
    AddStandInControl(group, kOptionCheckBoxClass, 10, 59, 250, 18, L"Verify");
    if (withComboBox) AddOptionCombo(group, clientWidth);
    return group;
}

}  // namespace

HWND CreateCopyMoveDialog(HWND owner, const CopyMoveDialogOptions& options) {
    RegisterOnce(kCopyMoveDialogClass, CopyMoveProc, GetSysColorBrush(COLOR_BTNFACE));
    const int w = options.clientWidth;
    const int h = kCopyMoveClientHeight;
    HWND dialog = CreateTopLevel(kCopyMoveDialogClass, owner, w, h, options.title);
    if (!dialog) return nullptr;
    CopyMoveState* state = new CopyMoveState;
    // A negative value reads the INI setting. Otherwise only exactly 1 unfolds, so a value of 2
    // gives a folded dialog.
    state->unfolded = options.unfolded < 0 ? ShowCopyOptionsSetting() == 1 : options.unfolded == 1;
    state->unfoldDelayMs = options.unfoldDelayMs;
    state->designWidth = w;
    SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));

    // Created here, ahead of every other control, the unfolded group comes first in enumeration
    // order. The folded case creates it last below, so its later combo box becomes the dialog's
    // third.
    if (options.withOptionGroup && state->unfolded) state->optionGroup = AddOptionGroup(dialog, w, true);
    AddStandInControl(dialog, kLabelClass, 10, 8, 200, 16, L"Copy 3 file(s) to:");
    AddStandInControl(dialog, kComboBoxClass, 10, 28, w - 48, 22, L"C:\\target\\");
    AddStandInControl(dialog, kButtonClass, w - 35, 28, 25, 22, L">>");
    AddStandInControl(dialog, kCheckBoxClass, w - 196, 58, 180, 18, L"Only files of this type:");
    AddStandInControl(dialog, kComboBoxClass, 10, 56, w - 220, 22, L"*.*");
    AddStandInControl(dialog, kCheckBoxClass, 10, 84, 200, 18, L"Copy NTFS permissions");
    AddStandInControl(dialog, kCheckBoxClass, 10, 106, w - 140, 18, L"Follow links");
    // The bottom row, in the order created: OK, F2 Queue, Tree, Options,
    // Cancel. Folded, the queue button stands right of OK with room between;
    // with the options unfolded at creation it heads the row, left of OK.
    const int row = h - 34;
    struct {
        const wchar_t* text;
        int foldedLeft, unfoldedLeft, width;
    } const buttons[] = {{L"OK", 10, 123, 64},    {L"F2 Queue", 103, 10, 84}, {L"Tree", 195, 195, 64},
                         {L"Options", 267, 267, 64}, {L"Cancel", 339, 339, 64}};
    // Folded, OK spans 10 to 74 and the queue button 103 to 187. Unfolded, the queue button spans
    // 10 to 94 and OK spans 123 to 187. Tree, Options and Cancel stay put either way, with Cancel
    // ending at 403.
    for (const auto& b : buttons)
        AddStandInControl(dialog, kButtonClass, state->unfolded ? b.unfoldedLeft : b.foldedLeft, row, b.width, 24, b.text);
    // Folded, the group goes in without its combo box; the unfold timer or UnfoldCopyOptions adds
    // it later.
    if (options.withOptionGroup && !state->unfolded) state->optionGroup = AddOptionGroup(dialog, w, false);
    return dialog;
}

bool UnfoldCopyOptions(HWND dialog) {
    CopyMoveState* state = reinterpret_cast<CopyMoveState*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
    // Answers false for a window with no stored state, for options already unfolded, and for a
    // dialog built with withOptionGroup false.
    if (!state || state->unfolded || !state->optionGroup) return false;
    state->unfolded = true;
    // Sized as designed, whatever a layout did to the dialog meanwhile.
    AddOptionCombo(state->optionGroup, state->designWidth);
    return true;
}

HWND CopyMoveOptionGroup(HWND dialog) {
    CopyMoveState* state = reinterpret_cast<CopyMoveState*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
    return state ? state->optionGroup : nullptr;
}

HWND CreateCustomDialog(const wchar_t* className, HWND owner, int clientWidth, int clientHeight,
                        const wchar_t* title) {
    RegisterOnce(className, CustomDialogProc, GetSysColorBrush(COLOR_BTNFACE));
    return CreateTopLevel(className, owner, clientWidth, clientHeight, title);
}

HWND AddStandInControl(HWND parent, const wchar_t* className, int x, int y, int width, int height,
                       const wchar_t* text, bool visible) {
    RegisterOnce(className, ControlProc, GetSysColorBrush(COLOR_BTNFACE));
    // WS_CLIPSIBLINGS keeps overlapping siblings from painting over one another. Passing visible
    // as false creates the control hidden.
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0);
    return CreateWindowExW(0, className, text, style, x, y, width, height, parent, nullptr, Instance(), nullptr);
}

// This must match what PaintControl draws. A button's text sits inset 3 pixels sideways and 2
// vertically. A combo box's text stops 20 pixels from the right, before the 18-pixel arrow. A
// check box's text starts 18 pixels in, past its 13-pixel box. A group box gets a 14-pixel strip
// inset 8 pixels at each side. Any other class uses the full client area.
RECT StandInTextRect(HWND control) {
    RECT rect = {0, 0, 0, 0};
    GetClientRect(control, &rect);
    std::wstring cls = ClassOf(control);
    if (cls == kButtonClass) return RECT{rect.left + 3, rect.top + 2, rect.right - 3, rect.bottom - 2};
    if (cls == kComboBoxClass) return RECT{rect.left + 4, rect.top, rect.right - 20, rect.bottom};
    if (cls == kCheckBoxClass || cls == kOptionCheckBoxClass) return RECT{rect.left + 18, rect.top, rect.right, rect.bottom};
    if (cls == kGroupBoxClass) return RECT{rect.left + 8, rect.top, rect.right - 8, rect.top + 14};
    return rect;
}

// A function-local static, so the vector exists before its first use from any window procedure. It
// only grows.
std::vector<RecordedMessage>& RecordedMessages() {
    static std::vector<RecordedMessage> messages;
    return messages;
}

// For example, wParam 2 and lParam 5 give 2 * 3 + 5 = 11, plus the fixed offset.
LRESULT EchoResult(WPARAM wParam, LPARAM lParam) { return (LRESULT)(wParam * 3 + (WPARAM)lParam + 0x5150); }

RECT RectInParent(HWND window) {
    RECT rect = {0, 0, 0, 0};
    GetWindowRect(window, &rect);
    // GetWindowRect answers in screen coordinates. For a child, both corners are mapped into the
    // parent's client coordinates, with the RECT passed as its two POINTs.
    if (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) MapWindowPoints(nullptr, GetParent(window), (POINT*)&rect, 2);
    return rect;
}

static BOOL CALLBACK CollectChild(HWND child, LPARAM parameter) {
    reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(child);
    return TRUE;
}

std::vector<HWND> Descendants(HWND window) {
    std::vector<HWND> all;
    // EnumChildWindows visits grandchildren too, so the option group's controls are included. A
    // null window gives an empty list.
    if (window) EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&all));
    return all;
}

HWND NthDescendant(HWND window, const wchar_t* className, int position) {
    int count = 0;
    for (HWND child : Descendants(window)) {
        // Class names compare case-insensitively and the count starts at 1, so a position of 0 or
        // less never matches. For example, position 2 of kOptionCheckBoxClass is the Copy date and
        // time box.
        if (lstrcmpiW(ClassOf(child).c_str(), className) == 0 && ++count == position) return child;
    }
    return nullptr;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = L"";
    // Class names longer than 255 characters are cut.
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring TextOf(HWND window) {
    wchar_t text[1024] = L"";
    // Texts longer than 1023 characters are cut.
    GetWindowTextW(window, text, 1024);
    return text;
}

std::wstring WriteFileManagerIni(const std::wstring& folder, int showCopyOptions) {
    std::wstring path = folder + L"\\filemanager.ini";
    // The file is opened in binary mode and written with explicit CRLF line ends. An empty path is
    // returned when it cannot be created.
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file) return L"";
    fputs("[Configuration]\r\n", file);
    // A negative value omits the key, so ShowCopyOptionsSetting falls back to its default 0.
    if (showCopyOptions >= 0) fprintf(file, "ShowCopyOptions=%d\r\n", showCopyOptions);
    fputs("[Layout]\r\nShowButtonBar=1\r\n", file);
    fclose(file);
    return path;
}

RECT WindowRectOf(HWND window) {
    RECT rect = {0, 0, 0, 0};
    GetWindowRect(window, &rect);
    return rect;
}

bool SaveScreenBitmap(const RECT& rect, const std::wstring& path) {
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // An empty or inverted rectangle writes no file.
    if (width <= 0 || height <= 0) return false;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // The same header goes into the file, so the file is also stored top-down with this negative
    // height.
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // This copies whatever the screen shows there, including any window above the target.
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    SelectObject(memory, old);
    // Rows are padded to a multiple of 4 bytes, as the DIB section's rows are, so the pixels can
    // be written in one block. For example, width 101 gives 303 bytes, rounded up to 304.
    DWORD stride = ((DWORD)width * 3 + 3) & ~3u;
    DWORD imageBytes = stride * (DWORD)height;
    BITMAPFILEHEADER file = {};
    // The BMP file signature, stored little-endian.
    file.bfType = 0x4D42;
    // A 24-bit image has no color table, so the pixels start right after the two headers.
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + imageBytes;
    FILE* out = _wfopen(path.c_str(), L"wb");
    // True only when the DIB section exists, the file opened and all three writes completed.
    bool ok = bits && out && fwrite(&file, sizeof file, 1, out) == 1 &&
              fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 && fwrite(bits, 1, imageBytes, out) == imageBytes;
    if (out) fclose(out);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok;
}
