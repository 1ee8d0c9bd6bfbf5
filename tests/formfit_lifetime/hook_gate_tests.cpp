// The hook gate's own code, on this thread: while open it hands each hook
// call to the library's procedure with its arguments, and then, with the call
// no longer counted, to the next hook; once closed it never calls that
// procedure again and still hands every call on. Its timer procedure stops a
// timer at the timer's first tick.
#include <gtest/gtest.h>
#include <windows.h>

#include "../../formfit/hook_gate.h"

namespace {

const UINT kProbe = WM_APP + 5;
const UINT kChanged = WM_APP + 6;

struct Seen {
    int workCalls = 0;
    int code = -1;
    WPARAM wParam = 0;
    int nextCalls = 0;
    LONG callsCountedInNext = -1;
    UINT messageInNext = 0;
};
Seen g_seen;
HookGate g_gate;

// The library's side: it may change the message before the next hook sees it
// (the pass timers' WM_TIMER becomes WM_NULL so).
void CALLBACK MessageWork(int code, WPARAM wParam, LPARAM lParam) {
    MSG* message = reinterpret_cast<MSG*>(lParam);
    if (message->message == kProbe) {
        ++g_seen.workCalls;
        g_seen.code = code;
        g_seen.wParam = wParam;
        message->message = kChanged;
    }
}

// A hook of somebody else's, set before the gate's and so called after it.
LRESULT CALLBACK NextHook(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (message->message == kProbe || message->message == kChanged) {
        ++g_seen.nextCalls;
        g_seen.callsCountedInNext = HookGateCalls(g_gate);
        g_seen.messageInNext = message->message;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK ShowWork(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == 1 && lParam == 2) ++g_seen.workCalls;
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

TEST(HookGate, TheNextHookRunsAfterTheLibrarysPartWithTheCallUncounted) {
    ASSERT_TRUE(BuildHookGate(ShowWork, ShowWork, MessageWork, &g_gate));
    HHOOK next = SetWindowsHookExW(WH_GETMESSAGE, NextHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(next, nullptr);
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, g_gate.messageHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    SetHookGateHandle(g_gate.messageHandle, hook);

    struct Case {
        const char* name;
        bool open;
        int workCalls;
        UINT messageInNext;
    };
    // Closed but still hooked, as a hook that Windows had already picked
    // when the library went: the call is handed on from the gate alone.
    const Case cases[] = {{"open", true, 1, kChanged}, {"closed", false, 0, kProbe}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.open) CloseHookGate(g_gate);
        g_seen = Seen();
        PostThreadMessageW(GetCurrentThreadId(), kProbe, 0, 0);
        PumpFor(50, nullptr, nullptr);
        EXPECT_EQ(g_seen.workCalls, c.workCalls);
        if (c.workCalls) {
            EXPECT_EQ(g_seen.code, HC_ACTION);
            EXPECT_EQ(g_seen.wParam, static_cast<WPARAM>(PM_REMOVE));
        }
        EXPECT_EQ(g_seen.nextCalls, 1) << "the message was not handed on";
        EXPECT_EQ(g_seen.messageInNext, c.messageInNext);
        EXPECT_EQ(g_seen.callsCountedInNext, 0) << "the next hook ran inside a counted call";
        EXPECT_EQ(HookGateCalls(g_gate), 0);
    }
    UnhookWindowsHookEx(hook);
    UnhookWindowsHookEx(next);
}

// Called directly, outside any hook chain: the library's procedure gets the
// arguments, and the gate answers what CallNextHookEx answers with the stack
// intact (a __stdcall entry of three arguments returns to its caller).
TEST(HookGate, ADirectCallKeepsTheArgumentsAndTheStack) {
    HookGate gate;
    ASSERT_TRUE(BuildHookGate(ShowWork, ShowWork, MessageWork, &gate));
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "open" : "closed");
        if (!open) CloseHookGate(gate);
        g_seen = Seen();
        EXPECT_EQ(gate.showHook(HC_ACTION, 1, 2), CallNextHookEx(nullptr, HC_ACTION, 1, 2));
        EXPECT_EQ(g_seen.workCalls, open ? 1 : 0);
        EXPECT_EQ(HookGateCalls(gate), 0);
    }
}

TEST(HookGate, AClosedGatesTimerProcedureStopsItsTimer) {
    HookGate gate;
    ASSERT_TRUE(BuildHookGate(ShowWork, ShowWork, MessageWork, &gate));
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    CloseHookGate(gate);
    ASSERT_NE(SetTimer(window, 0x51F0F003, 10, gate.passTimer), 0u);
    int ticks = 0;
    PumpFor(300, window, &ticks);
    EXPECT_EQ(ticks, 1) << "the timer went on after its first tick";
    DestroyWindow(window);
}
