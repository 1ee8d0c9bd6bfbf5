// The library's entries: the platform's DllMain and the host's
// Quorvel_PluginInit, which hands over the host and registers the commands.
#pragma once

#include "../host/host_api.h"

extern "C" __declspec(dllexport) int __stdcall Quorvel_PluginInit(HostInitInfo* info);

// The ModifyDialogs that the library registers: the end of the definition
// phase, then the watcher. Only the first call acts.
int __stdcall ModifyDialogs(HostCall* call);
