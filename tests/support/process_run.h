// Runs a program of ours as a child process and collects what it prints.
#pragma once

#include <windows.h>

#include <string>

struct ProcessResult {
    DWORD exitCode = 0xFFFFFFFF;
    std::string output;  // standard output and standard error, interleaved
};

ProcessResult RunProcess(const std::wstring& commandLine, DWORD timeoutMs = 60000);
