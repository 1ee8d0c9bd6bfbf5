// Windows' own news of one process's top-level windows being shown, hidden
// and destroyed: an out-of-context WinEvent hook, so that nothing of the
// spy runs in that process. Windows queues each event to the thread that
// set the hook, which must pump its messages for them to arrive.
#pragma once

#include <windows.h>

#include <vector>

struct WindowEvent {
    HWND window;
    DWORD event;  // EVENT_OBJECT_SHOW, EVENT_OBJECT_HIDE or EVENT_OBJECT_DESTROY
    DWORD time;   // when it happened, on GetTickCount's clock
};

// Asks for the events of `processId`'s windows, to be appended to `queue`
// as they arrive. False when Windows refuses the hook.
bool StartWindowEvents(DWORD processId, std::vector<WindowEvent>* queue);
void StopWindowEvents();
