// The spy plays the host plug-in for formfit's command code, which it links
// from the same library of rules as the plug-in (without its entry and
// hooks): it hands over tokens the way the host
// splits argument text, collects the messages formfit sends and remembers the
// routines formfit registers.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "../host/host_api.h"
#include "../host/script_text.h"


// Links formfit's command code to this host as the library's entry links it
// to the real one: the host link set to the spy's callback and the given
// main window, and the commands registered by formfit's own registration
// (its ModifyDialogs ends the definition phase, without position memory,
// hooks or threads). Call before RunCommand.
void LinkFormfitToSpy(HWND mainWindow);

// Calls the routine that formfit registered under `name` (case-insensitive)
// with `args` as its argument text. Answers false when no routine of that
// name was registered. The messages it sent are in `messages`, in order.
bool RunCommand(const std::wstring& name, const std::wstring& args, std::vector<std::wstring>* messages);
