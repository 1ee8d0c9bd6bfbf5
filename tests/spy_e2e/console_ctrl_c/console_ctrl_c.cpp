// console_ctrl_c <process id>: presses Ctrl+C in that process's console, as
// a user does at its keyboard. It joins the console, raises the event for
// every process there and ignores it itself. A program of its own does it,
// so that the test program never joins another console: under Wine a
// program that did hands its later children's output files to a console
// process that keeps them open, and the next run cannot write them again.
// Exit codes: 0 raised, 1 no such console, 2 the event was refused, 3 a bad
// command line.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 3;
    DWORD process = (DWORD)wcstoul(argv[1], nullptr, 10);
    if (!process) return 3;
    FreeConsole();
    if (!AttachConsole(process)) return 1;
    SetConsoleCtrlHandler(nullptr, TRUE);
    return GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) ? 0 : 2;
}
