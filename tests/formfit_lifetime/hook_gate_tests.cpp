// The hook gate's own code, on this thread: while open it hands each hook
// call to the procedure behind it with the arguments and the answer intact;
// once closed it never calls that procedure again, and its timer procedure
// stops a timer at the timer's first tick.
#include <gtest/gtest.h>
#include <windows.h>

#include "../../formfit/hook_gate.h"

namespace {

struct Seen {
    int calls = 0;
    int code = -1;
    WPARAM wParam = 0;
    UINT message = 0;
};
Seen g_seen;

LRESULT CALLBACK MessageHook(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (message->message == WM_APP + 5) {
        ++g_seen.calls;
        g_seen.code = code;
        g_seen.wParam = wParam;
        g_seen.message = message->message;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK ShowHook(int code, WPARAM wParam, LPARAM lParam) {
    (void)code;
    (void)wParam;
    (void)lParam;
    return 0x5A5A;
}

void PumpFor(DWORD ms, HWND window, int* timerTicks) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (timerTicks && message.message == WM_TIMER && message.hwnd == window) ++*timerTicks;
            DispatchMessageW(&message);
        }
        Sleep(2);
    }
}

}  // namespace

TEST(HookGate, OpenItHandsCallsOnClosedItNeverEntersTheLibrary) {
    HookGate gate;
    ASSERT_TRUE(BuildHookGate(ShowHook, MessageHook, &gate));
    // The answer and the stack are kept through the gate: a __stdcall
    // procedure called with three arguments returns to its caller intact.
    EXPECT_EQ(gate.showHook(HC_ACTION, 1, 2), 0x5A5A);
    EXPECT_EQ(HookGateCalls(gate), 0);

    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, gate.messageHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    g_seen = Seen();
    PostThreadMessageW(GetCurrentThreadId(), WM_APP + 5, 0, 0);
    PumpFor(50, nullptr, nullptr);
    EXPECT_EQ(g_seen.calls, 1);
    EXPECT_EQ(g_seen.code, HC_ACTION);
    EXPECT_EQ(g_seen.wParam, static_cast<WPARAM>(PM_REMOVE));
    EXPECT_EQ(HookGateCalls(gate), 0);

    // Closed but still hooked, as a hook that Windows had already picked
    // when the library went: the call is handed on from the gate.
    CloseHookGate(gate);
    PostThreadMessageW(GetCurrentThreadId(), WM_APP + 5, 0, 0);
    PumpFor(50, nullptr, nullptr);
    EXPECT_EQ(g_seen.calls, 1);
    EXPECT_EQ(gate.showHook(HC_ACTION, 1, 2), CallNextHookEx(nullptr, HC_ACTION, 1, 2));
    EXPECT_EQ(HookGateCalls(gate), 0);
    UnhookWindowsHookEx(hook);
}

TEST(HookGate, AClosedGatesTimerProcedureStopsItsTimer) {
    HookGate gate;
    ASSERT_TRUE(BuildHookGate(ShowHook, MessageHook, &gate));
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    CloseHookGate(gate);
    ASSERT_NE(SetTimer(window, 0x51F0F003, 10, gate.passTimer), 0u);
    int ticks = 0;
    PumpFor(300, window, &ticks);
    EXPECT_EQ(ticks, 1) << "the timer went on after its first tick";
    DestroyWindow(window);
}
