// The built-in layouts of the file manager's copy/move dialog, installed when
// the script defined no dialog of its own.
#pragma once

// Each appends its definitions to the store: the copy/move dialog itself
// (applied only while its second button is visible), then the pinned variant
// and, for the narrow layout, the follow-up inside the option group.
void BuildStandardCopyMoveLayout();
void BuildNarrowCopyMoveLayout();
