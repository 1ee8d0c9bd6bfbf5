#include "host_side.h"

#include "../formfit/commands.h"
#include "../formfit/definition_phase.h"
#include "../formfit/definitions.h"
#include "../formfit/host_link.h"

namespace {

struct Registered {
    std::wstring name;
    HostRoutine routine;
};

// The host callback carries no context of its own, so what it collects lives
// here; the spy runs formfit's commands on one thread, one at a time.
struct SpyHostState {
    std::vector<Registered> routines;
    std::vector<std::wstring>* messages = nullptr;
};
SpyHostState g_host;

int __cdecl SpyCallback(int op, void* record) {
    if (!record) return 0;
    switch (op) {
        case HOST_OP_REGISTER: {
            HostRegisterRecord* r = static_cast<HostRegisterRecord*>(record);
            if (r->size != sizeof(HostRegisterRecord) || !r->name || !r->routine) return 0;
            for (Registered& known : g_host.routines)
                if (lstrcmpiW(known.name.c_str(), r->name) == 0) {
                    known.routine = r->routine;
                    return 1;
                }
            g_host.routines.push_back({r->name, r->routine});
            return 1;
        }
        case HOST_OP_NEXT_ARG: {
            HostNextArgRecord* r = static_cast<HostNextArgRecord*>(record);
            return HostStyleNextToken(r->args, r->token, r->tokenBytes);
        }
        case HOST_OP_MESSAGE: {
            HostMessageRecord* r = static_cast<HostMessageRecord*>(record);
            if (r->size != sizeof(HostMessageRecord)) return 0;
            if (g_host.messages) g_host.messages->push_back(r->text ? r->text : L"");
            return 1;
        }
        default:
            return 0;  // formfit sets no variables
    }
}

// The spy's ModifyDialogs: the end of the definition phase as the library's
// ends it, without position memory, hooks or threads.
int __stdcall EndDefinitions(HostCall* call) {
    if (!DefinitionsFrozen()) EndDefinitionPhase(DefinitionCount() == 0 && ModifyDialogsWantsNarrow(call ? call->args : 0));
    return 0;
}

}  // namespace

void LinkFormfitToSpy(HWND mainWindow) {
    SetHostLink(SpyCallback, mainWindow);
    RegisterCommands(SpyCallback, EndDefinitions);
}

bool RunCommand(const std::wstring& name, const std::wstring& args, std::vector<std::wstring>* messages) {
    for (const Registered& known : g_host.routines) {
        if (lstrcmpiW(known.name.c_str(), name.c_str()) != 0) continue;
        std::vector<wchar_t> text(args.begin(), args.end());
        text.push_back(0);
        wchar_t result[16] = L"";
        HostCall call = {0, text.data(), result, 16};
        g_host.messages = messages;
        known.routine(&call);
        g_host.messages = nullptr;
        return true;
    }
    return false;
}
