#include "probe_state.h"

HostCallback g_probeHost = nullptr;
int g_osCode = 0;
