#include "file_manager_window.h"

#include "../formfit/monitor_fit.h"

namespace {

// True when no visible window stands above `window` in its chain of owners.
bool OwnedByNoVisibleWindow(HWND window) {
    HWND owner = GetWindow(window, GW_OWNER);
    // A chain of owners cannot loop; the bound only guards against a window
    // destroyed and its handle reused while the chain is read.
    for (int depth = 0; owner && depth < 64; ++depth) {
        if (IsWindowVisible(owner)) return false;
        owner = GetWindow(owner, GW_OWNER);
    }
    return true;
}

// The end of the dialog's chain of owners, from its top-level window. An
// owner that is not a pop-up window is no parent, so GetAncestor would stop
// at it: the chain is walked with GW_OWNER.
HWND RootOwner(HWND dialog) {
    HWND root = GetAncestor(dialog, GA_ROOT);
    if (!root) root = dialog;
    for (int depth = 0; depth < 64; ++depth) {
        HWND owner = GetWindow(root, GW_OWNER);
        if (!owner) break;
        root = owner;
    }
    return root;
}

bool CanBeMainWindow(HWND window, DWORD process) {
    DWORD owning = 0;
    GetWindowThreadProcessId(window, &owning);
    if (owning != process || !IsWindowVisible(window)) return false;
    if (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) return false;
    return OwnedByNoVisibleWindow(window);
}

// Where the window stands, or will stand once restored, as an area.
LONGLONG AreaOf(HWND window) {
    RECT place, monitor;
    if (!CentringPlace(window, &place, &monitor)) return -1;
    return (LONGLONG)(place.right - place.left) * (LONGLONG)(place.bottom - place.top);
}

struct ProcessSearch {
    HWND dialog;
    DWORD process;
    int count;
    HWND largest;
    LONGLONG largestArea;
};

BOOL CALLBACK ProcessSearchVisit(HWND window, LPARAM parameter) {
    ProcessSearch* search = reinterpret_cast<ProcessSearch*>(parameter);
    if (window == search->dialog || !CanBeMainWindow(window, search->process)) return TRUE;
    ++search->count;
    LONGLONG area = AreaOf(window);
    // Ties go to the first in the Z order: the one in front.
    if (!search->largest || area > search->largestArea) {
        search->largest = window;
        search->largestArea = area;
    }
    return TRUE;
}

}  // namespace

MainWindowChoice FindMainWindow(HWND dialog, HWND named) {
    MainWindowChoice choice;
    if (named) {
        choice.rule = MainWindowChoice::NAMED;
        choice.window = named;
        return choice;
    }
    DWORD process = 0;
    if (!dialog || !GetWindowThreadProcessId(dialog, &process)) return choice;
    HWND root = RootOwner(dialog);
    if (root && root != dialog && CanBeMainWindow(root, process)) {
        choice.rule = MainWindowChoice::ROOT_OWNER;
        choice.window = root;
        return choice;
    }
    ProcessSearch search = {dialog, process, 0, nullptr, 0};
    EnumWindows(ProcessSearchVisit, reinterpret_cast<LPARAM>(&search));
    if (!search.largest) return choice;
    choice.rule = search.count > 1 ? MainWindowChoice::LARGEST_OF_PROCESS : MainWindowChoice::WINDOW_OF_PROCESS;
    choice.window = search.largest;
    return choice;
}

std::wstring MainWindowRuleWords(const MainWindowChoice& choice) {
    switch (choice.rule) {
        case MainWindowChoice::NAMED: return L"named with --main";
        case MainWindowChoice::ROOT_OWNER: return L"the dialog's root owner";
        case MainWindowChoice::WINDOW_OF_PROCESS:
            return L"the visible top-level window of the dialog's process that no visible window owns";
        case MainWindowChoice::LARGEST_OF_PROCESS:
            return L"the largest visible top-level window of the dialog's process that no visible window owns";
        case MainWindowChoice::NOT_FOUND:
        default:
            return L"the dialog's process shows no top-level window that no visible window owns; name it with --main";
    }
}
