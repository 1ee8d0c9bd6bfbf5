#include "standin_host.h"

#include <cstdio>
#include <cwchar>

#include "exception_watch.h"
#include "main_window.h"
#include "utf.h"
#include "../../host/script_text.h"

static StandInHost* g_current = nullptr;

StandInHost::StandInHost() : previous_(g_current) { g_current = this; }

StandInHost::~StandInHost() {
    while (Unload()) {
    }
    if (mainWindow_ && IsWindow(mainWindow_)) DestroyWindow(mainWindow_);
    g_current = previous_;
}

StandInHost* StandInHost::Current() { return g_current; }

HWND StandInHost::MainWindow() {
    if (!mainWindow_) mainWindow_ = CreateStandInMainWindow();
    return mainWindow_;
}

bool StandInHost::Load(const std::wstring& path, std::wstring* error) {
    HMODULE module = LoadLibraryW(path.c_str());
    if (!module) {
        if (error) *error = L"cannot load " + path + L" (error " + std::to_wstring(GetLastError()) + L")";
        return false;
    }
    size_t slash = path.find_last_of(L"\\/");
    WatchImage(module, path.c_str() + (slash == std::wstring::npos ? 0 : slash + 1));
    HostPluginInit init = (HostPluginInit)(void*)GetProcAddress(module, "Quorvel_PluginInit");
    if (!init) {
        FreeLibrary(module);
        if (error) *error = path + L" exports no Quorvel_PluginInit";
        return false;
    }
    modules_.push_back(module);
    HostInitInfo info = {0, MainWindow(), &StandInHost::Callback};
    StandInHost* outer = g_current;
    g_current = this;
    loading_ = module;
    initResult_ = init(&info);
    loading_ = nullptr;
    g_current = outer;
    return true;
}

bool StandInHost::Unload() {
    if (modules_.empty()) return false;
    HMODULE module = modules_.back();
    modules_.pop_back();
    for (size_t i = routines.size(); i-- > 0;)
        if (routines[i].module == module) routines.erase(routines.begin() + i);
    FreeLibrary(module);
    return true;
}

const StandInHost::Routine* StandInHost::Find(const std::wstring& name) const {
    for (const Routine& routine : routines)
        if (lstrcmpiW(routine.name.c_str(), name.c_str()) == 0) return &routine;
    return nullptr;
}

const std::wstring* StandInHost::FindVariable(const std::wstring& name) const {
    for (const struct Variable& variable : variables)
        if (lstrcmpiW(variable.name.c_str(), name.c_str()) == 0) return &variable.value;
    return nullptr;
}

int StandInHost::CallRaw(const std::wstring& name, const wchar_t* args, wchar_t* buffer, int capacity) {
    const Routine* routine = Find(name);
    if (!routine) return -1;
    HostCall call = {0, args, buffer, capacity};
    StandInHost* outer = g_current;
    g_current = this;
    int result = routine->routine(&call);
    g_current = outer;
    return result;
}

bool StandInHost::Call(const std::wstring& name, const std::wstring& args, std::wstring* result, int capacity) {
    if (capacity < 1) capacity = 1;
    std::vector<wchar_t> buffer(capacity, L'\0');
    if (CallRaw(name, args.c_str(), buffer.data(), capacity) == -1 && !Find(name)) return false;
    if (result) result->assign(buffer.data(), wcsnlen(buffer.data(), capacity));
    return true;
}

void StandInHost::Pump(DWORD ms) {
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= ms) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_ALLINPUT);
    }
}

int StandInHost::NextToken(wchar_t* args, wchar_t* token, int tokenBytes) {
    return HostStyleNextToken(args, token, tokenBytes);
}

int __cdecl StandInHost::Callback(int op, void* record) {
    StandInHost* host = g_current;
    return host ? host->Handle(op, record) : 0;
}

static void PrintLine(const std::wstring& text) {
    std::string out = Utf8(text) + "\n";
    fwrite(out.data(), 1, out.size(), stdout);
    fflush(stdout);
}

int StandInHost::Handle(int op, void* record) {
    operations.push_back(op);
    if (!record) return 0;
    switch (op) {
    case HOST_OP_REGISTER: {
        HostRegisterRecord* r = (HostRegisterRecord*)record;
        if (r->size != sizeof(HostRegisterRecord) || !r->name || !r->routine) return 0;
        Routine routine = {r->name, r->flags, r->routine, loading_ ? loading_ : Module()};
        for (Routine& known : routines)
            if (lstrcmpiW(known.name.c_str(), r->name) == 0) {
                known = routine;
                return 1;
            }
        routines.push_back(routine);
        return 1;
    }
    case HOST_OP_NEXT_ARG: {
        HostNextArgRecord* r = (HostNextArgRecord*)record;
        return NextToken(r->args, r->token, r->tokenBytes);
    }
    case HOST_OP_SET_VARIABLE: {
        HostSetVariableRecord* r = (HostSetVariableRecord*)record;
        if (r->size != sizeof(HostSetVariableRecord) || !r->name) return 0;
        std::wstring value = r->value ? r->value : L"";
        for (struct Variable& variable : variables)
            if (lstrcmpiW(variable.name.c_str(), r->name) == 0) {
                variable.value = value;
                return 1;
            }
        variables.push_back({r->name, value});
        return 1;
    }
    case HOST_OP_MESSAGE: {
        HostMessageRecord* r = (HostMessageRecord*)record;
        if (r->size != sizeof(HostMessageRecord)) return 0;
        messages.push_back({r->kind, r->text ? r->text : L""});
        if (echo) PrintLine(L"message " + std::to_wstring(r->kind) + L": " + messages.back().text);
        return 1;
    }
    default:
        return 0;
    }
}
