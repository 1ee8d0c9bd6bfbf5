// Script commands that drive the stand-in file manager's dialogs. The dialogs
// themselves live in tools/filemanager/.
#include "host_script.h"

void AddFileManagerScriptCommands() {}
