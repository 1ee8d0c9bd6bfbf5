// Runs a program as a child process and collects what it prints. Used by
// the tests (the host program) and the benchmarks (wmic, their own children).
#pragma once

#include <windows.h>

#include <string>

struct ProcessResult {
    DWORD exitCode = 0xFFFFFFFF;
    std::string output;  // standard output and standard error, interleaved
};

ProcessResult RunProcess(const std::wstring& commandLine, DWORD timeoutMs = 60000);
