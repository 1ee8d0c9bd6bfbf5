// The end of the definition phase: what ModifyDialogs does to the stored
// definitions, and what formfit-spy does the same way when it loads or checks
// a script. It touches no file, hook or thread.
#pragma once

// When nothing was defined, installs the built-in copy/move layout (the
// narrow variant when asked); otherwise gives each definition that remembers
// its position its layout hash. Then freezes the store. Answers true when it
// installed the built-in layout. Once the store is frozen, does nothing and
// answers false.
bool EndDefinitionPhase(bool narrow);
