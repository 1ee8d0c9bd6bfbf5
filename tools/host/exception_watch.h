// The exception watch: counts every exception raised at an address inside a
// plug-in image the stand-in host loaded, while the image is loaded and after
// it was freed. Windows ends the process at such a fault in most places; Wine
// swallows one raised inside a hook procedure and lets the process live on,
// so tests and runs under Wine would never see it without this watch. A
// vectored handler sees every first-chance exception of the process, on any
// thread, before anybody swallows it. The first hits are also written to the
// standard error as they happen, so that an exception that ends the process
// is told with its address too.
#pragma once

#include <windows.h>

#include <string>

// Records the address range of a loaded image (kept after it is freed) and
// puts the watch in place on first use.
void WatchImage(HMODULE module, const wchar_t* name);
// Exceptions seen inside watched images so far.
long ExceptionsInWatchedImages();
// Describes the hits from number `first` on (0-based): one line each with the
// exception code, the address and the image ("" when there are none).
std::string DescribeExceptionsInWatchedImages(long first);
