// White-box fixture for the definition store: the state at load for every
// test and a small host of our own that tokenises like the real one and
// records what the library tells it.
#pragma once

#include "formfit_access.h"
#include "formfit_refusals.h"
#include <gtest/gtest.h>
#include <windows.h>

#include <new>
#include <string>
#include <vector>

#include "../../formfit/activation.h"
#include "../../formfit/commands.h"
#include "../../formfit/definitions.h"
#include "formfit_access.h"
#include "formfit_refusals.h"
#include "standin_host.h"
#include "test_support.h"

struct RecordingHost {
    std::vector<std::wstring> errors;
    std::vector<std::wstring> registered;
    std::vector<DWORD> registeredFlags;
    int nextArgCalls = 0;

    static RecordingHost*& Current() {
        static RecordingHost* current = nullptr;
        return current;
    }
    static int __cdecl Callback(int op, void* record) {
        RecordingHost* host = Current();
        if (!host || !record) return 0;
        switch (op) {
        case HOST_OP_NEXT_ARG: {
            ++host->nextArgCalls;
            HostNextArgRecord* r = (HostNextArgRecord*)record;
            return StandInHost::NextToken(r->args, r->token, r->tokenBytes);
        }
        case HOST_OP_MESSAGE: {
            HostMessageRecord* r = (HostMessageRecord*)record;
            EXPECT_EQ(r->kind, (DWORD)HOST_MESSAGE_ERROR);
            host->errors.push_back(r->text ? r->text : L"");
            return 1;
        }
        case HOST_OP_REGISTER: {
            HostRegisterRecord* r = (HostRegisterRecord*)record;
            host->registered.push_back(r->name);
            host->registeredFlags.push_back(r->flags);
            return 7;
        }
        default:
            return 0;
        }
    }
};

class FormfitStore : public ::testing::Test {
protected:
    RecordingHost host;

    void SetUp() override {
        ResetFormfit();
        RecordingHost::Current() = &host;
        SetHostLink(&RecordingHost::Callback, nullptr);
    }
    void TearDown() override { RecordingHost::Current() = nullptr; }

    static void Run(HostRoutine routine, const wchar_t* args) {
        wchar_t result[16] = L"untouched";
        HostCall call = {0, args, result, 16};
        EXPECT_EQ(routine(&call), 0);
        EXPECT_STREQ(result, L"untouched");  // commands write no result
    }
    // ModifyDialogs without its watcher: what it does to the definitions and
    // to position memory.
    static int __stdcall Activate(HostCall* call) {
        ActivateDefinitions(call ? call->args : nullptr);
        return 0;
    }
    static DialogDef& Current() { return StoredDef(DefinitionCount() > 0 ? DefinitionCount() - 1 : 0); }
};

