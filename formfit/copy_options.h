// Whether the file manager shows its copy options unfolded, as its own INI
// file says, with the answer kept between shows while the file stays the
// same: the profile functions read and scan the whole file at every call,
// and the file manager's settings run to many kilobytes.
#pragma once

#include <windows.h>

// True when ShowCopyOptions in section Configuration of `fileManagerIni` is
// exactly 1. An empty path reads nothing. An answer is kept only for a file
// on a local drive named with its drive, when the file's last-write time lay
// at least 2 s before the moment of the read (file systems keep times in
// steps of up to 2 s, so a write just after the read may leave the time as it
// was), and used again only while that very file (by its file index) has
// the same last-write time and size.
bool CopyOptionsPinned(const wchar_t* fileManagerIni);
// White-box tests and tools: the next answer is read from the file.
void ForgetCopyOptionsAnswer();
