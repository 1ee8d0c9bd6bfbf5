// Activation: the end of the definition phase.
#pragma once

#include "../host/host_api.h"

// Freezes the definitions (or installs the built-in copy/move layout),
// prepares position memory and starts the watcher. Only the first call acts.
int __stdcall ModifyDialogs(HostCall* call);
