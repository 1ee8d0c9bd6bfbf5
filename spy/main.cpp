// formfit-spy: a start-up script's formfit lines checked, and a dialog of the
// file manager as quorvel_formfit sees it. `formfit-spy help` lists the
// commands; help.cpp holds their usage, options and exit codes.
#include <windows.h>

#include <exception>
#include <new>
#include <string>
#include <vector>

#include "../formfit/host_link.h"
#include "console_text.h"
#include "definitions_file.h"
#include "dpi_awareness.h"
#include "explain.h"
#include "help.h"
#include "finder.h"
#include "host_side.h"
#include "listing.h"
#include "script_check.h"
#include "script_findings.h"
#include "targets.h"
#include "text_file.h"
#include "watch.h"

namespace {

#define SPY_WIDE2(text) L##text
#define SPY_WIDE(text) SPY_WIDE2(text)

enum ExitCode { EXIT_DONE = 0, EXIT_NO_DEFINITION = 1, EXIT_BAD_INPUT = 2, EXIT_NO_WINDOW = 3 };

const wchar_t* CommandCloseTo(const std::wstring& word);

// A mistake on the command line of `command`: what is wrong, then that
// command's usage.
int Usage(const std::wstring& command, const std::wstring& reason) {
    PrintErr(L"formfit-spy: " + reason);
    PrintErr(UsageOf(command));
    return EXIT_BAD_INPUT;
}

// COMMANDER_INI as the library takes it.
std::wstring FileManagerIniFromEnvironment() {
    wchar_t value[INI_PATH_CHARS];
    ReadFileManagerIniPath(value);
    return value;
}

// The profile functions take a name without a folder from the Windows
// folder: a path given on the command line is made full first.
std::wstring FullPath(const std::wstring& path) {
    wchar_t full[MAX_PATH * 2];
    DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
    return length == 0 || length >= MAX_PATH * 2 ? path : std::wstring(full);
}

int Check(const std::wstring& name, int argc, wchar_t** argv) {
    std::wstring path;
    bool verbose = false;
    for (int i = 2; i < argc; ++i) {
        std::wstring arg = argv[i];
        if (arg == L"-v" || arg == L"--verbose") verbose = true;
        else if (path.empty() && arg.compare(0, 1, L"-") != 0) path = arg;
        else return Usage(name, L"unexpected argument " + arg);
    }
    if (path.empty()) return Usage(name, L"check needs a script");
    std::wstring text, error;
    if (!ReadScriptFile(path, &text, &error, &path)) {
        PrintErr(error);
        return EXIT_BAD_INPUT;
    }
    ScriptCheck check = CheckScriptText(text);
    int mistakes = 0, notes = 0;
    for (const Finding& finding : check.findings) {
        if (finding.kind == Finding::DETAIL && !verbose) continue;
        if (finding.kind == Finding::MISTAKE) ++mistakes;
        if (finding.kind == Finding::NOTE) ++notes;
        // A finding about the file as a whole has no line.
        std::wstring where = finding.line > 0 ? Format(L":%d: ", finding.line) : std::wstring(L": ");
        PrintOut(path + where + (finding.kind == Finding::NOTE ? L"note: " : L"") +
                 finding.text);
    }
    std::wstring summary = Format(L"%d formfit line%ls read, ", check.formfitLines, check.formfitLines == 1 ? L"" : L"s");
    summary += mistakes ? Format(L"%d finding%ls", mistakes, mistakes == 1 ? L"" : L"s") : std::wstring(L"no findings");
    if (notes) summary += Format(L", %d note%ls", notes, notes == 1 ? L"" : L"s");
    PrintOut(summary);
    return mistakes ? EXIT_NO_DEFINITION : EXIT_DONE;
}

int Help(const std::wstring& name, int argc, wchar_t** argv) {
    if (argc > 3) return Usage(name, std::wstring(L"unexpected argument ") + argv[3]);
    if (argc < 3) {
        PrintOut(HelpOverview());
        return EXIT_DONE;
    }
    std::wstring text;
    if (!HelpForCommand(argv[2], &text)) {
        const wchar_t* close = CommandCloseTo(argv[2]);
        return Usage(name, std::wstring(L"no command ") + argv[2] + L" to describe" +
                               (close ? std::wstring(L" (did you mean ") + close + L"?)" : std::wstring()));
    }
    PrintOut(text);
    return EXIT_DONE;
}

// A file named with --ini or --pos: the one a wildcard matches, and
// readable. formfit writes its position file at the first position it
// remembers, so a position file that is not there yet is said, not refused.
bool NamedFile(const std::wstring& option, const std::wstring& given, std::wstring* file, bool mayBeMissing = false) {
    std::wstring why;
    if (ResolveFileName(given, file, &why) && CanReadFile(*file, &why)) return true;
    bool missing = GetFileAttributesW(file->c_str()) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND;
    std::wstring where = (file->empty() ? given : *file) + L": ";
    if (mayBeMissing && missing && !file->empty()) {
        PrintErr(where + L"note: no such file (given with " + option + L"): formfit has remembered no position in it "
                         L"yet, or the path is not that of its position file");
        return true;
    }
    PrintErr(where + why + L" (given with " + option + L")");
    return false;
}

int Version(const std::wstring& name, int argc, wchar_t** argv) {
    if (argc > 2) return Usage(name, std::wstring(L"unexpected argument ") + argv[2]);
    PrintOut(L"formfit-spy " SPY_WIDE(QUORVEL_VERSION));
    return EXIT_DONE;
}

int Finder(const std::wstring& name, int argc, wchar_t** argv) {
    if (argc > 2) return Usage(name, std::wstring(L"unexpected argument ") + argv[2]);
    if (RunFinder() == 0) return EXIT_DONE;
    PrintErr(L"formfit-spy: the finder's window could not be made");
    return EXIT_NO_WINDOW;
}

// list, explain, preview and watch: a dialog (for watch, a window of the
// process it watches), and for all but list a script.
int DialogCommand(const std::wstring& command, int argc, wchar_t** argv) {
    bool list = command == L"list", explain = command == L"explain", preview = command == L"preview";
    bool watch = command == L"watch";
    TargetChoice target;
    int targets = 0;
    bool tsv = false, verbose = false;
    std::wstring definitions, ini, pos, log, main;
    bool haveIni = false, explainEach = false;
    for (int i = 2; i < argc; ++i) {
        std::wstring arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == L"--window" || arg == L"--class") {
            if (!hasValue) return Usage(command, arg + L" needs a value");
            target.kind = arg == L"--window" ? TargetChoice::HANDLE : TargetChoice::CLASS;
            target.value = argv[++i];
            HWND unused;
            if (arg == L"--window" && !ParseHandle(target.value, &unused))
                return Usage(command, L"not a window handle: " + target.value + L" (hexadecimal, such as 0x1A2B)");
            ++targets;
        } else if (arg == L"--pick") {
            target.kind = TargetChoice::PICK;
            ++targets;
        } else if (arg == L"--tsv" && list) {
            tsv = true;
        } else if ((arg == L"-v" || arg == L"--verbose") && !list) {
            verbose = true;
        } else if (arg == L"--ini" && !list) {
            if (!hasValue) return Usage(command, L"--ini needs a file");
            ini = argv[++i];
            haveIni = true;
        } else if (arg == L"--pos" && explain) {
            if (!hasValue) return Usage(command, L"--pos needs a file");
            pos = argv[++i];
        } else if (arg == L"--log" && watch) {
            if (!hasValue) return Usage(command, L"--log needs a file");
            log = argv[++i];
        } else if (arg == L"--explain" && watch) {
            explainEach = true;
        } else if (arg == L"--main" && (explain || preview || watch)) {
            if (!hasValue) return Usage(command, L"--main needs a window handle");
            main = argv[++i];
            HWND unused;
            if (!ParseHandle(main, &unused))
                return Usage(command, L"not a window handle: " + main + L" (hexadecimal, such as 0x1A2B)");
        } else if (!list && definitions.empty() && arg.compare(0, 1, L"-") != 0) {
            definitions = arg;
        } else {
            return Usage(command, L"unexpected argument " + arg);
        }
    }
    if (targets > 1) return Usage(command, L"one target at most: --window, --class or --pick");
    if (!list && definitions.empty()) return Usage(command, command + L" needs a script");

    DefinitionsFile file;
    if (!list) {
        LinkFormfitToSpy(nullptr);
        std::wstring error;
        if (!LoadDefinitionsFile(definitions, &file, &error, verbose)) {
            PrintErr(error);
            return EXIT_BAD_INPUT;
        }
    }

    std::wstring iniFile, posFile;
    if (haveIni && !NamedFile(L"--ini", ini, &iniFile)) return EXIT_BAD_INPUT;
    if (!pos.empty() && !NamedFile(L"--pos", pos, &posFile, true)) return EXIT_BAD_INPUT;

    // The main window named outright must be a window; it is taken as it
    // is, as formfit takes the one its host names.
    HWND mainWindow = nullptr;
    if (!main.empty() && (!ParseHandle(main, &mainWindow) || !mainWindow || !IsWindow(mainWindow))) {
        PrintErr(L"formfit-spy: no window " + main + L" (given with --main)");
        return EXIT_NO_WINDOW;
    }

    std::wstring reason;
    HWND dialog = FindTarget(target, &reason);
    if (!dialog) {
        PrintErr(L"formfit-spy: " + reason);
        return EXIT_NO_WINDOW;
    }
    // From here on the spy measures in the target's pixels, as formfit does
    // inside the file manager.
    TakeDpiAwarenessOf(dialog);
    if (list) {
        PrintListing(dialog, tsv);
        return EXIT_DONE;
    }
    if (watch) {
        WatchOptions watching;
        watching.fileManagerIni = haveIni ? FullPath(iniFile) : FileManagerIniFromEnvironment();
        watching.logFile = log.empty() ? log : FullPath(log);
        watching.explain = explainEach;
        watching.verbose = verbose;
        watching.mainWindow = mainWindow;
        return RunWatch(dialog, file, watching);
    }

    ExplainOptions options;
    // ShowCopyOptions is read as the library reads it: from the file named by
    // COMMANDER_INI (here the spy's own environment), unless --ini names one.
    options.fileManagerIni = haveIni ? FullPath(iniFile) : FileManagerIniFromEnvironment();
    options.positionFile = posFile.empty() ? posFile : FullPath(posFile);
    options.preview = preview;
    options.mainWindow = mainWindow;
    return ExplainDialog(dialog, file, options);
}

// The commands: the word that names each (in any letter case, as Windows
// commands are typed) and what runs it, with the command's own name and the
// whole command line. A new command is one row here and one in help.cpp.
struct SpyCommand {
    const wchar_t* name;
    int (*run)(const std::wstring& name, int argc, wchar_t** argv);
};
const SpyCommand kSpyCommands[] = {
    {L"check", Check},   {L"list", DialogCommand}, {L"explain", DialogCommand}, {L"preview", DialogCommand},
    {L"watch", DialogCommand}, {L"finder", Finder}, {L"help", Help},          {L"--help", Help},
    {L"-h", Help},       {L"/?", Help},            {L"--version", Version},
};

const SpyCommand* SpyCommandNamed(const std::wstring& word) {
    for (const SpyCommand& command : kSpyCommands)
        if (lstrcmpiW(command.name, word.c_str()) == 0) return &command;
    return nullptr;
}

// The command that `word` is a near miss of (a letter wrong, missing, extra
// or two swapped; two such in a longer name), or null.
const wchar_t* CommandCloseTo(const std::wstring& word) {
    for (const SpyCommand& command : kSpyCommands) {
        int length = lstrlenW(command.name);
        if (length < 4) continue;  // -h, /?: too short to be missed by a letter
        if (EditDistance(word, command.name) <= (length <= 5 ? 1 : 2)) return command.name;
    }
    return nullptr;
}

std::wstring Widen(const char* text) {
    std::wstring out;
    for (; text && *text; ++text) out += (wchar_t)(unsigned char)*text;
    return out;
}

// Started by a double click in Explorer, the spy has a console window of its
// own, which closes as soon as the program ends: the only process on its
// console is the spy itself.
bool AloneInItsConsole() {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

// Waits for a key pressed in the console (not for a line: any key will do).
void WaitForAKey() {
    HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE) return;
    for (;;) {
        INPUT_RECORD record;
        DWORD read = 0;
        if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0) break;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) break;
    }
    CloseHandle(input);
}

int Run(int argc, wchar_t** argv) {
    if (argc < 2) {
        if (AloneInItsConsole()) {
            PrintOut(HelpOverview());
            PrintOut(L"\nformfit-spy is a console program: type its commands in a console window\n"
                     L"(Command Prompt or PowerShell), such as formfit-spy check followed by the\n"
                     L"path of your start-up script.\n\n"
                     L"Press any key to close this window.");
            WaitForAKey();
            return EXIT_DONE;
        }
        PrintErr(L"formfit-spy: no command; the commands are " + CommandNames());
        PrintErr(L"formfit-spy help describes them");
        return EXIT_BAD_INPUT;
    }
    std::wstring word = argv[1];
    if (const SpyCommand* command = SpyCommandNamed(word)) return command->run(command->name, argc, argv);
    if (const wchar_t* close = CommandCloseTo(word)) return Usage(close, L"no command " + word + L" (did you mean " + close + L"?)");
    PrintErr(L"formfit-spy: no command " + word + L"; the commands are " + CommandNames());
    PrintErr(L"formfit-spy help describes them");
    return EXIT_BAD_INPUT;
}

}  // namespace

// No exception leaves the program unsaid: what stopped it is one line on
// standard error, as every other failure.
int wmain(int argc, wchar_t** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        PrintErr(L"formfit-spy: there is not enough memory for this");
    } catch (const std::exception& error) {
        PrintErr(L"formfit-spy: stopped by an error of its own: " + Widen(error.what()));
    } catch (...) {
        PrintErr(L"formfit-spy: stopped by an error of its own");
    }
    return EXIT_BAD_INPUT;
}
