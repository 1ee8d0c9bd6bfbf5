// The test programs' main: GoogleTest with the exception watch. A test fails
// when an exception was raised inside one of our plug-in images while it ran
// (the image loaded or already freed), even where the system swallowed it:
// Wine does inside a hook procedure, Windows ends the file manager.
//
// A fault after the last test (in the run-time library's exit, in a
// library's detach, on a thread still running) is told too, with its code,
// its address and the image that holds it, on the standard error: the
// watchers are plain code and records of this program, which stay until the
// process is gone, and they write with the system's own calls, not through
// the run-time library's streams, which its exit closes. Before it ends, the
// program waits until no thread of it is still starting or ending.
#include <gtest/gtest.h>

#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>

#include "exception_watch.h"

namespace {

class ExceptionWatchListener : public testing::EmptyTestEventListener {
    long atStart_ = 0;

    void OnTestStart(const testing::TestInfo&) override { atStart_ = ExceptionsInWatchedImages(); }

    void OnTestEnd(const testing::TestInfo&) override {
        long now = ExceptionsInWatchedImages();
        EXPECT_EQ(now, atStart_) << "exceptions inside our images while this test ran:\n"
                                 << DescribeExceptionsInWatchedImages(atStart_);
        atStart_ = now;
    }
};

void WriteError(const char* text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, lstrlenA(text), &written, nullptr);
}

// The name an image gives itself in its export directory, read from its
// headers without the loader (whose lock another thread may hold while the
// process ends); "" when it has none.
void ImageName(const BYTE* base, char* name, int capacity) {
    name[0] = 0;
    MEMORY_BASIC_INFORMATION region;
    if (!VirtualQuery(base, &region, sizeof(region)) || region.State != MEM_COMMIT || region.Type != MEM_IMAGE) return;
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0 || (SIZE_T)dos->e_lfanew >= region.RegionSize) return;
    const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) return;
    const IMAGE_DATA_DIRECTORY& exports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const DWORD size = nt->OptionalHeader.SizeOfImage;
    if (!exports.VirtualAddress || exports.VirtualAddress + sizeof(IMAGE_EXPORT_DIRECTORY) > size) return;
    const IMAGE_EXPORT_DIRECTORY* directory =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + exports.VirtualAddress);
    if (!directory->Name || directory->Name >= size) return;
    lstrcpynA(name, reinterpret_cast<const char*>(base + directory->Name),
              (int)(size - directory->Name < (DWORD)capacity ? size - directory->Name : (DWORD)capacity));
}

// "exception C0000005 at 0x7B012345 (ntdll.dll+0x12345), thread 0x2C"
void DescribeException(const EXCEPTION_RECORD* record, char* line, int capacity) {
    const void* address = record ? record->ExceptionAddress : nullptr;
    char where[160] = "";
    MEMORY_BASIC_INFORMATION region;
    if (address && VirtualQuery(address, &region, sizeof(region)) && region.AllocationBase) {
        const BYTE* base = static_cast<const BYTE*>(region.AllocationBase);
        char name[64];
        ImageName(base, name, sizeof(name));
        const unsigned long offset = (unsigned long)(static_cast<const BYTE*>(address) - base);
        if (name[0]) wsprintfA(where, " (%s+0x%lX)", name, offset);
        else wsprintfA(where, " (block at %p+0x%lX)", base, offset);
    }
    char text[320];
    wsprintfA(text, "exception %08lX at %p%s, thread 0x%lX", record ? record->ExceptionCode : 0ul, address, where,
              GetCurrentThreadId());
    lstrcpynA(line, text, capacity);
}

// An exception nobody handles ends the test program at once, with its code,
// its address and exit code 3. Left to the system, Wine would start its
// debugger, which waits for ever on the virtual display, and the test would
// sit until its time-out with no word of where it crashed.
LONG WINAPI EndAtAnUnhandledException(EXCEPTION_POINTERS* pointers) {
    char line[400];
    DescribeException(pointers ? pointers->ExceptionRecord : nullptr, line, sizeof(line) - 64);
    lstrcatA(line, ": unhandled, the test program ends here\n");
    WriteError(line);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Once the tests are over, every error raised in the process is told as it
// is raised, handled later or not: while the process ends, the loader runs
// each library's detach inside a handler that swallows its faults, and a
// thread still running may be ended before anybody sees its fault. Set last,
// this watcher is called after the exception watch.
volatile LONG g_telling;

LONG CALLBACK TellAnErrorAtTheEnd(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD* record = pointers ? pointers->ExceptionRecord : nullptr;
    const DWORD kErrorSeverity = 0xC0000000;
    if (!record || (record->ExceptionCode & kErrorSeverity) != kErrorSeverity) return EXCEPTION_CONTINUE_SEARCH;
    // One at a time, and never from inside itself.
    if (InterlockedCompareExchange(&g_telling, 1, 0) != 0) return EXCEPTION_CONTINUE_SEARCH;
    char line[400];
    DescribeException(record, line, sizeof(line) - 64);
    lstrcatA(line, ": raised after the last test\n");
    WriteError(line);
    InterlockedExchange(&g_telling, 0);
    return EXCEPTION_CONTINUE_SEARCH;
}

// The threads of the program that the loader has told it of, less those it
// has told of their end. The loader tells the program's own TLS callbacks,
// this one among them, of every thread as it starts and as it ends.
volatile LONG g_threadsStarted;

void NTAPI CountThreads(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_THREAD_ATTACH) InterlockedIncrement(&g_threadsStarted);
    if (reason == DLL_THREAD_DETACH) InterlockedDecrement(&g_threadsStarted);
}

extern "C" __attribute__((section(".CRT$XLY"), used)) const PIMAGE_TLS_CALLBACK g_countThreads = CountThreads;

// The process's threads besides this one, as the system lists them.
LONG OtherThreads() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry;
    entry.dwSize = sizeof(entry);
    LONG count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId() && entry.th32ThreadID != GetCurrentThreadId()) ++count;
    }
    CloseHandle(snapshot);
    return count;
}

// Waits until no thread of the program is on its way in or out: each one
// listed has been told to the program as started and not yet as ended.
// Wine's process, ended while one of its threads is still starting, dies of
// a segmentation fault of its own after the last test passed (about 1 run in
// 250 on a loaded machine, of a program that starts a thread just before it
// ends, ours or not), which no handler of the program sees. GoogleTest starts
// a thread for every thread of the tests that uses a scoped trace or fails,
// at that moment: the last test may do so just before the end. The wait is
// bounded by the clock, should a thread never be told.
void WaitForThreadsToSettle() {
    const DWORD kBoundMs = 2000;
    const DWORD start = GetTickCount();
    for (;;) {
        const LONG listed = OtherThreads();
        if (listed < 0 || listed <= g_threadsStarted || GetTickCount() - start >= kBoundMs) break;
        Sleep(1);
    }
    // A starting thread holds the loader's lock while the libraries are told
    // of it after this program: taking the lock waits for them.
    HMODULE kernel = nullptr;
    if (GetModuleHandleExW(0, L"kernel32.dll", &kernel)) FreeLibrary(kernel);
}

}  // namespace

int main(int argc, char** argv) {
    SetUnhandledExceptionFilter(EndAtAnUnhandledException);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ExceptionWatchListener);
    int status = RUN_ALL_TESTS();
    // A fault between tests, or after the last one, still fails the run.
    if (long hits = ExceptionsInWatchedImages()) {
        std::fprintf(stderr, "%ld exception(s) inside our images in all:\n%s", hits,
                     DescribeExceptionsInWatchedImages(0).c_str());
        if (status == 0) status = 1;
    }
    AddVectoredExceptionHandler(0, TellAnErrorAtTheEnd);
    // Whatever ran since keeps no other filter in place of ours.
    SetUnhandledExceptionFilter(EndAtAnUnhandledException);
    std::fflush(nullptr);
    WaitForThreadsToSettle();
    return status;
}
