// The library's only state: the host's callback and the classified Windows
// version. Both are written once by Quorvel_PluginInit, before any routine is
// registered, and only read afterwards.
#pragma once

#include "../host/host_api.h"

extern HostCallback g_probeHost;
extern int g_osCode;
