// White-box tests rebuild the dialog modifier's state between cases. In the
// library the record sits in zeroed static storage and its constructor sets
// only what is not zero; a rebuild must clear it first.
#pragma once

#include <string.h>

#include <new>

#include "../../formfit/formfit_state.h"

inline void ResetFormfitState() {
    g_formfit.~FormfitState();
    memset(static_cast<void*>(&g_formfit), 0, sizeof(g_formfit));
    new (&g_formfit) FormfitState();
}
