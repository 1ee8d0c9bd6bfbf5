#include "window_events.h"

namespace {

// A WinEvent procedure takes no parameter of its own: the one queue of the
// program is reached through this.
std::vector<WindowEvent>* g_queue = nullptr;
HWINEVENTHOOK g_hook = nullptr;

void CALLBACK OnWindowEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD time) {
    if (!g_queue || !window || object != OBJID_WINDOW || child != CHILDID_SELF) return;
    if (event != EVENT_OBJECT_SHOW && event != EVENT_OBJECT_HIDE && event != EVENT_OBJECT_DESTROY) return;
    // Controls are shown and hidden too; a destroyed window can no longer
    // say where it stood, and the watch knows its top-level windows.
    if (event != EVENT_OBJECT_DESTROY && GetAncestor(window, GA_PARENT) != GetDesktopWindow()) return;
    g_queue->push_back(WindowEvent{window, event, time});
}

}  // namespace

bool StartWindowEvents(DWORD processId, std::vector<WindowEvent>* queue) {
    g_queue = queue;
    // EVENT_OBJECT_DESTROY, EVENT_OBJECT_SHOW and EVENT_OBJECT_HIDE follow
    // one another.
    g_hook = SetWinEventHook(EVENT_OBJECT_DESTROY, EVENT_OBJECT_HIDE, nullptr, OnWindowEvent, processId, 0,
                             WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    if (!g_hook) g_queue = nullptr;
    return g_hook != nullptr;
}

void StopWindowEvents() {
    if (g_hook) UnhookWinEvent(g_hook);
    g_hook = nullptr;
    g_queue = nullptr;
}
