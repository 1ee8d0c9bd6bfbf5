// The hook gate's own code, on this thread: while open it hands each hook
// call to the library's procedure with its arguments, and then, with the call
// no longer counted, to the next hook; once closed it never calls that
// procedure again and still hands every call on. Its timer procedure stops a
// timer at the timer's first tick.
#include <gtest/gtest.h>
#include <windows.h>

#include "../../formfit/gate_list.h"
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
LONG CALLBACK MessageWork(int code, WPARAM wParam, LPARAM lParam, GateList*) {
    MSG* message = reinterpret_cast<MSG*>(lParam);
    if (message->message == kProbe) {
        ++g_seen.workCalls;
        g_seen.code = code;
        g_seen.wParam = wParam;
        message->message = kChanged;
    }
    return 0;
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

LONG CALLBACK ShowWork(int code, WPARAM wParam, LPARAM lParam, GateList*) {
    if (code == HC_ACTION && wParam == 1 && lParam == 2) ++g_seen.workCalls;
    return 0;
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

namespace {

// A window of somebody else's that the gate's calls reach: it records each
// text it is given, with the count of calls inside the library at that
// moment, and may close the gate at one of them, as a window procedure that
// frees the library does.
struct TextsSeen {
    const HookGate* gate = nullptr;
    const wchar_t* closeAt = nullptr;
    int count = 0;
    wchar_t texts[8][8] = {};
    LONG countedAt[8] = {};
    int rounds = 0;
};
TextsSeen g_texts;

LRESULT CALLBACK RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT && g_texts.count < 8) {
        const wchar_t* text = reinterpret_cast<const wchar_t*>(lParam);
        lstrcpynW(g_texts.texts[g_texts.count], text, 8);
        g_texts.countedAt[g_texts.count] = HookGateCalls(*g_texts.gate);
        ++g_texts.count;
        if (g_texts.closeAt && lstrcmpW(text, g_texts.closeAt) == 0) CloseHookGate(*g_texts.gate);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND g_textWindow;

// Two rounds of calls: "one" and "two", then "three"; the third round asks
// for nothing. The texts are written from a buffer that is overwritten at
// once: the list keeps its own copies.
LONG CALLBACK ListWork(int code, WPARAM, LPARAM, GateList* list) {
    if (code != HC_ACTION) return 0;
    if (!list) return 1;
    ++g_texts.rounds;
    wchar_t buffer[8];
    if (list->round == 0) {
        lstrcpyW(buffer, L"one");
        AddTextCall(list, g_textWindow, buffer, 0);
        lstrcpyW(buffer, L"two");
        AddTextCall(list, g_textWindow, buffer, 1);
        list->again = 1;
    } else if (list->round == 1) {
        lstrcpyW(buffer, L"three");
        AddTextCall(list, g_textWindow, buffer, 2);
        list->again = 1;
    }
    lstrcpyW(buffer, L"xxxxxxx");
    return 0;
}

}  // namespace

// A library procedure with calls to hand over writes them into the gate's
// list; the gate makes them after the procedure has returned, with the call
// uncounted, in their order and round after round, and makes no further call
// once one of them closed the gate.
TEST(HookGate, TheListsCallsAreMadeUncountedInOrderUntilTheGateCloses) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = RecordingProcedure;
    windowClass.lpszClassName = L"GateListRecorder";
    RegisterClassW(&windowClass);
    g_textWindow = CreateWindowExW(0, L"GateListRecorder", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(g_textWindow, nullptr);

    struct Case {
        const wchar_t* closeAt;
        int texts;   // the texts that reached the window
        int rounds;  // the rounds the library's procedure was called for
    };
    const Case cases[] = {{nullptr, 3, 3}, {L"one", 1, 1}, {L"two", 2, 1}, {L"three", 3, 2}};
    const wchar_t* expected[] = {L"one", L"two", L"three"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closeAt ? c.closeAt : L"(open throughout)");
        HookGate gate;
        ASSERT_TRUE(BuildHookGate(ListWork, ListWork, ListWork, &gate));
        g_texts = TextsSeen();
        g_texts.gate = &gate;
        g_texts.closeAt = c.closeAt;
        EXPECT_EQ(gate.showHook(HC_ACTION, 1, 2), CallNextHookEx(nullptr, HC_ACTION, 1, 2));
        EXPECT_EQ(g_texts.count, c.texts);
        EXPECT_EQ(g_texts.rounds, c.rounds);
        for (int i = 0; i < g_texts.count && i < 3; ++i) {
            EXPECT_STREQ(g_texts.texts[i], expected[i]);
            EXPECT_EQ(g_texts.countedAt[i], 0) << "a call of the list was made inside a counted call";
        }
        EXPECT_EQ(HookGateCalls(gate), 0);
    }
    DestroyWindow(g_textWindow);
}

namespace {

// A fault in the library's procedure that something further up catches
// unwinds past the gate without its uncounting step. __builtin_longjmp does
// the same to the stack without an exception, so that the test holds alike
// where Windows would end the process at an exception in a hook.
void* g_escape[5];
bool g_escapeOnce;

LONG CALLBACK EscapingWork(int, WPARAM, LPARAM, GateList*) {
    if (g_escapeOnce) {
        g_escapeOnce = false;
        __builtin_longjmp(g_escape, 1);
    }
    return 0;
}

__attribute__((noinline)) void EnterAndEscape(const HookGate& gate) {
    if (__builtin_setjmp(g_escape) == 0) gate.showHook(HC_ACTION, 0, 0);
}

}  // namespace

TEST(HookGate, ACallUnwoundPastTheGateIsUncountedAtTheNextEntry) {
    HookGate gate;
    ASSERT_TRUE(BuildHookGate(EscapingWork, EscapingWork, EscapingWork, &gate));
    g_escapeOnce = true;
    EnterAndEscape(gate);
    EXPECT_EQ(HookGateCalls(gate), 1) << "the escape did not leave the call counted";
    gate.showHook(HC_ACTION, 0, 0);
    EXPECT_EQ(HookGateCalls(gate), 0) << "the unwound call stays counted";
}
