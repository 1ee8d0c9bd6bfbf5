// The spy plays the host plug-in for formfit's command code, which it links
// from the same sources as the library: it hands over tokens the way the host
// splits argument text, collects the messages formfit sends and remembers the
// routines formfit registers.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "../host/host_api.h"

// The host's tokenizer: blanks (space, tab, line breaks) separate tokens,
// double quotes group blanks into a token and are dropped, a token whose first
// character is '/' is a switch (HOST_ARG_SWITCH, else HOST_ARG_PLAIN; at the
// end HOST_ARG_END). A token longer than the buffer is cut so that its
// terminator fits. The progress is kept in `args` itself: what is left is
// moved to its front. `tokenBytes` is the token buffer's size in bytes.
int HostStyleNextToken(wchar_t* args, wchar_t* token, int tokenBytes);

// Links formfit's command code to this host: Quorvel_PluginInit with the
// spy's callback and the given main window. Call once, before RunCommand.
void LinkFormfitToSpy(HWND mainWindow);

// Calls the routine that formfit registered under `name` (case-insensitive)
// with `args` as its argument text. Answers false when no routine of that
// name was registered. The messages it sent are in `messages`, in order.
bool RunCommand(const std::wstring& name, const std::wstring& args, std::vector<std::wstring>* messages);
