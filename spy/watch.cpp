#include "watch.h"

#include <map>
#include <memory>
#include <vector>

#include "../formfit/definitions.h"
#include "../formfit/matching.h"
#include "../formfit/position_memory.h"
#include "../formfit/show_plan.h"
#include "console_text.h"
#include "explain.h"
#include "window_events.h"
#include "windows_outside.h"

namespace {

// How often the watch looks at the process's windows itself: a dialog that
// stays 50 ms is seen at least once. On Windows a wait this short lasts a
// clock tick (15.6 ms by default), still well under that.
const DWORD LOOK_MS = 5;

// The console's control handler takes no parameter: it reaches the watch
// through this event, which ends the watch.
HANDLE g_stop = nullptr;

BOOL WINAPI OnConsoleControl(DWORD type) {
    if (g_stop) SetEvent(g_stop);
    // Windows ends the process once the handler returns from a close, a
    // log-off or a shut-down; by then the watch has ended it with 0.
    if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT) Sleep(5000);
    return TRUE;
}

// "13:05:09.417": the local time at `tick`, a moment on GetTickCount's clock.
std::wstring ClockText(DWORD tick) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    DWORD ago = GetTickCount() - tick;
    FILETIME file;
    SystemTimeToFileTime(&now, &file);
    ULARGE_INTEGER at;
    at.LowPart = file.dwLowDateTime;
    at.HighPart = file.dwHighDateTime;
    at.QuadPart -= (ULONGLONG)ago * 10000;
    file.dwLowDateTime = at.LowPart;
    file.dwHighDateTime = at.HighPart;
    SYSTEMTIME then;
    FileTimeToSystemTime(&file, &then);
    return Format(L"%02u:%02u:%02u.%03u", then.wHour, then.wMinute, then.wSecond, then.wMilliseconds);
}

bool ClassHasDefinition(HWND window) {
    char className[CLASS_NAME_BYTES];
    if (!ReadClassName(window, className, CLASS_NAME_BYTES) || !className[0]) return false;
    for (int i = 0; i < DefinitionCount(); ++i)
        if (SameClass(className, DefinitionAt(i).className)) return true;
    return false;
}

// One top-level window of the process, as the watch last saw it.
struct Watched {
    bool shown = false;
    bool seen = false;     // in the latest look
    DWORD changedAt = 0;   // when the show or hide last reported happened
    std::wstring shownAt;  // the time on the line of its show
    bool openAtStart = false;  // shown when the watch began
    std::wstring name;     // "<class> "<title>" <handle>", as at the show
    // A window of a class that has a definition, while hidden: the plan of
    // its next show, read at the latest look, with its words. formfit plans
    // at the show, before the window is drawn and before its own layout
    // changes it; the spy, outside, sees the window once it is shown and
    // laid out, so it plans the show beforehand.
    std::unique_ptr<ShowPlan> before;
    std::wstring beforeWords;
    std::wstring beforeTitle;  // its title then: formfit's layout may change it
};

std::wstring WindowName(HWND window, const std::wstring& title) {
    return ClassNameW(window) + L" " + Quoted(title) + L" " + HandleText(window);
}

class Watch {
public:
    Watch(const DefinitionsFile& file, const WatchOptions& options) : file_(file), options_(options) {
        explainOptions_.fileManagerIni = options.fileManagerIni;
        explainOptions_.mainWindow = options.mainWindow;
    }

    int Run(HWND target) {
        GetWindowThreadProcessId(target, &processId_);
        if (!processId_) {
            PrintErr(L"formfit-spy: the window " + HandleText(target) + L" is gone");
            return 3;
        }
        if (!options_.logFile.empty() && !OpenLog()) return 2;
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId_);
        g_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        // A program started in a process group of its own ignores Ctrl+C
        // until it asks for it again.
        SetConsoleCtrlHandler(nullptr, FALSE);
        SetConsoleCtrlHandler(OnConsoleControl, TRUE);

        // On Windows the events come, for the windows of every process on
        // the desktop, and they tell of a dialog that is shown and hidden
        // again between two looks. Wine 8 delivers none of another
        // process's, so there the looking alone finds the shows.
        bool events = StartWindowEvents(processId_, &events_);
        // The windows open now are taken as they are; from here on every
        // show gets its line.
        Look(true);
        PrintOut(Format(L"watching process %lu (", processId_) + ClassNameW(target) + L" " + Quoted(TextOutside(target)) +
                 L" " + HandleText(target) + L") with " + file_.path + L"; Ctrl+C ends");
        if (options_.verbose)
            PrintOut(events ? Format(L"watching by Windows' show and hide events (an out-of-context WinEvent hook), and by "
                                     L"looking at the process's windows every %lu ms",
                                     LOOK_MS)
                            : Format(L"Windows gives no show and hide events here (SetWinEventHook failed): watching by "
                                     L"looking at the process's windows every %lu ms",
                                     LOOK_MS));

        HANDLE waits[2] = {g_stop, process};
        bool ended = false;
        for (;;) {
            DWORD woke = MsgWaitForMultipleObjects(process ? 2 : 1, waits, FALSE, LOOK_MS, QS_ALLINPUT);
            if (woke == WAIT_OBJECT_0) break;
            ended = process && woke == WAIT_OBJECT_0 + 1;
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            TakeEvents();
            if (ended) break;
            Look(false);
            // Without a handle on the process (Windows refused one), its end
            // shows as the end of all its windows.
            if (!process && !IsWindow(target) && windows_.empty()) {
                ended = true;
                break;
            }
        }
        if (ended)
            PrintOut(ClockText(GetTickCount()) + Format(L" process %lu ended: the watch ends", processId_));
        StopWindowEvents();
        if (process) CloseHandle(process);
        CopyOutputTo(nullptr);
        if (log_) CloseHandle(log_);
        return 0;
    }

private:
    const DefinitionsFile& file_;
    WatchOptions options_;
    ExplainOptions explainOptions_;
    DWORD processId_ = 0;
    HANDLE log_ = nullptr;
    std::map<HWND, Watched> windows_;
    std::vector<WindowEvent> events_;
    std::unique_ptr<ShowPlan> scratch_;  // a plan being read, before it is kept
    bool eventsCame_ = false;

    // Appended to, as UTF-8; a new file starts with the byte-order mark.
    bool OpenLog() {
        log_ = CreateFileW(options_.logFile.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (log_ == INVALID_HANDLE_VALUE) {
            DWORD error = GetLastError();
            log_ = nullptr;
            DWORD attributes = GetFileAttributesW(options_.logFile.c_str());
            std::wstring why = Format(L"cannot be written (error %lu)", error);
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                why = L"is a folder, not a file";
            else if (error == ERROR_PATH_NOT_FOUND)
                why = L"no such folder";
            PrintErr(options_.logFile + L": " + why + L" (given with --log)");
            return false;
        }
        LARGE_INTEGER size = {};
        if (GetFileSizeEx(log_, &size) && size.QuadPart == 0) {
            const char bom[] = "\xEF\xBB\xBF";
            DWORD written = 0;
            WriteFile(log_, bom, 3, &written, nullptr);
        }
        CopyOutputTo(log_);
        return true;
    }

    struct LookVisit {
        Watch* watch;
        std::vector<HWND>* found;
    };
    static BOOL CALLBACK Visit(HWND window, LPARAM parameter) {
        LookVisit* visit = reinterpret_cast<LookVisit*>(parameter);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == visit->watch->processId_) visit->found->push_back(window);
        return TRUE;
    }

    // Every top-level window of the process, shown or hidden; `first`: the
    // windows already shown are taken as they are, without a line.
    void Look(bool first) {
        std::vector<HWND> found;
        LookVisit visit = {this, &found};
        EnumWindows(Visit, reinterpret_cast<LPARAM>(&visit));
        DWORD now = GetTickCount();
        for (auto& entry : windows_) entry.second.seen = false;
        for (HWND window : found) {
            bool isNew = windows_.find(window) == windows_.end();
            Watched& watched = windows_[window];
            watched.seen = true;
            bool shown = IsWindowVisible(window) != FALSE;
            if (isNew && first) {
                watched.shown = shown;
                watched.openAtStart = shown;
                watched.name = WindowName(window, TextOutside(window));
            } else if (shown && !watched.shown) {
                Shown(window, watched, now);
            } else if (!shown && watched.shown) {
                Hidden(window, watched, now, false);
            }
            if (!shown) PlanBefore(window, watched, !first);
        }
        for (auto it = windows_.begin(); it != windows_.end();) {
            if (it->second.seen) {
                ++it;
                continue;
            }
            if (it->second.shown) Hidden(it->first, it->second, now, true);
            it = windows_.erase(it);
        }
    }

    // `say`: with -v, say so when a window is first planned while hidden.
    void PlanBefore(HWND window, Watched& watched, bool say) {
        if (!ClassHasDefinition(window)) {
            watched.before.reset();
            return;
        }
        // The window is read through messages that its thread answers
        // between its own calls, so a show may come while the spy reads.
        // A reading is kept only when the window is still there and hidden
        // after it: then every answer came before the show began. Otherwise
        // the reading of the look before stands.
        if (!scratch_) scratch_.reset(new ShowPlan);
        PlanShowOutside(window, explainOptions_, scratch_.get());
        std::wstring words = ExplainInOneLine(file_, *scratch_, window);
        std::wstring title = TextOutside(window);
        if (!IsWindow(window) || IsWindowVisible(window)) return;
        bool firstPlan = !watched.before;
        watched.before.swap(scratch_);
        watched.beforeWords = words;
        watched.beforeTitle = title;
        if (firstPlan && say && options_.verbose)
            PrintOut(ClockText(GetTickCount()) + L" seen hidden " + WindowName(window, watched.beforeTitle) +
                     L": its next show is planned before it comes");
    }

    // The events in the order they came. A look may have reported a change
    // already: an event older than the last change reported is passed over.
    void TakeEvents() {
        std::vector<WindowEvent> events;
        events.swap(events_);
        for (const WindowEvent& event : events) {
            if (!eventsCame_) {
                eventsCame_ = true;
                if (options_.verbose) PrintOut(L"Windows' show and hide events come: they name each show and hide");
            }
            auto it = windows_.find(event.window);
            if (event.event == EVENT_OBJECT_SHOW) {
                Watched& watched = windows_[event.window];
                if (!watched.shown && (it == windows_.end() || (LONG)(event.time - watched.changedAt) >= 0))
                    Shown(event.window, watched, event.time);
            } else if (it != windows_.end() && it->second.shown && (LONG)(event.time - it->second.changedAt) >= 0) {
                Hidden(event.window, it->second, event.time, event.event == EVENT_OBJECT_DESTROY);
            }
            if (event.event == EVENT_OBJECT_DESTROY && it != windows_.end()) windows_.erase(event.window);
        }
    }

    void Shown(HWND window, Watched& watched, DWORD at) {
        watched.shown = true;
        watched.changedAt = at;
        watched.openAtStart = false;
        watched.name = WindowName(window, watched.before ? watched.beforeTitle : TextOutside(window));
        // The plan read before the show when there is one; else the plan of
        // the window as it stands now.
        static ShowPlan now;
        const ShowPlan* plan = watched.before.get();
        std::wstring words = watched.beforeWords;
        if (!plan) {
            PlanShowOutside(window, explainOptions_, &now);
            plan = &now;
            words = ExplainInOneLine(file_, now, window);
        }
        DWORD hash = 0;
        wchar_t section[SECTION_NAME_CHARS];
        std::wstring mark = L"not marked by formfit";
        if (RestoredMark(window, &hash)) {
            SectionName(hash, section);
            mark = std::wstring(L"marked laid out by formfit [") + section + L"]";
        }
        watched.shownAt = ClockText(at);
        PrintOut(watched.shownAt + L" shown " + watched.name + L": " + words + L"; " + mark);
        if (options_.verbose)
            PrintOut(watched.before ? L"  (the plan as read while the window was hidden, before this show)"
                                    : L"  (the plan as read once the window was shown: it was not seen hidden before)");
        if (options_.explain) {
            ExplainPlan(window, file_, explainOptions_, *plan);
            PrintOut(L"");
        }
        watched.before.reset();
    }

    void Hidden(HWND, Watched& watched, DWORD at, bool destroyed) {
        watched.shown = false;
        PrintOut(ClockText(at) + (destroyed ? L" destroyed " : L" hidden again ") + watched.name +
                 (watched.openAtStart ? std::wstring(L" (open when the watch began)")
                                      : L" (shown at " + watched.shownAt + L")"));
        watched.openAtStart = false;
        watched.changedAt = at;
    }
};

}  // namespace

int RunWatch(HWND target, const DefinitionsFile& file, const WatchOptions& options) {
    Watch watch(file, options);
    return watch.Run(target);
}
