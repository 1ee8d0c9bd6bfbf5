// formfit-spy: a start-up script's formfit lines checked, and a dialog of the
// file manager as quorvel_formfit sees it. `formfit-spy help` lists the
// commands; help.cpp holds their usage, options and exit codes.
#include <windows.h>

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
#include "targets.h"
#include "text_file.h"

namespace {

#define SPY_WIDE2(text) L##text
#define SPY_WIDE(text) SPY_WIDE2(text)

enum ExitCode { EXIT_DONE = 0, EXIT_NO_DEFINITION = 1, EXIT_BAD_INPUT = 2, EXIT_NO_WINDOW = 3 };

int Usage(const std::wstring& reason) {
    PrintErr(L"formfit-spy: " + reason);
    PrintErr(UsageText());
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

int Check(int argc, wchar_t** argv) {
    std::wstring path;
    bool verbose = false;
    for (int i = 2; i < argc; ++i) {
        std::wstring arg = argv[i];
        if (arg == L"-v" || arg == L"--verbose") verbose = true;
        else if (path.empty() && arg.compare(0, 1, L"-") != 0) path = arg;
        else return Usage(L"unexpected argument " + arg);
    }
    if (path.empty()) return Usage(L"check needs a script");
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
        PrintOut(path + Format(L":%d: ", finding.line) + (finding.kind == Finding::NOTE ? L"note: " : L"") +
                 finding.text);
    }
    std::wstring summary = Format(L"%d formfit line%ls read, ", check.formfitLines, check.formfitLines == 1 ? L"" : L"s");
    summary += mistakes ? Format(L"%d finding%ls", mistakes, mistakes == 1 ? L"" : L"s") : std::wstring(L"no findings");
    if (notes) summary += Format(L", %d note%ls", notes, notes == 1 ? L"" : L"s");
    PrintOut(summary);
    return mistakes ? EXIT_NO_DEFINITION : EXIT_DONE;
}

int Help(int argc, wchar_t** argv) {
    if (argc > 3) return Usage(std::wstring(L"unexpected argument ") + argv[3]);
    if (argc < 3) {
        PrintOut(HelpOverview());
        return EXIT_DONE;
    }
    std::wstring text;
    if (!HelpForCommand(argv[2], &text)) return Usage(std::wstring(L"no command ") + argv[2] + L" to describe");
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
    std::wstring where = (file->empty() ? given : *file) + L":0: ";
    if (mayBeMissing && missing && !file->empty()) {
        PrintErr(where + L"note: no such file (given with " + option + L"): formfit has remembered no position in it "
                         L"yet, or the path is not that of its position file");
        return true;
    }
    PrintErr(where + why + L" (given with " + option + L")");
    return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return Usage(L"no subcommand");
    std::wstring command = argv[1];
    if (command == L"--version") {
        PrintOut(L"formfit-spy " SPY_WIDE(QUORVEL_VERSION));
        return EXIT_DONE;
    }
    if (command == L"check") return Check(argc, argv);
    if (command == L"help" || command == L"--help" || command == L"-h" || command == L"/?") return Help(argc, argv);
    if (command == L"finder") {
        if (argc > 2) return Usage(std::wstring(L"unexpected argument ") + argv[2]);
        if (RunFinder() == 0) return EXIT_DONE;
        PrintErr(L"formfit-spy: the finder's window could not be made");
        return EXIT_NO_WINDOW;
    }
    bool list = command == L"list", explain = command == L"explain", preview = command == L"preview";
    if (!list && !explain && !preview) {
        return Usage(L"unknown subcommand " + command);
    }

    TargetChoice target;
    int targets = 0;
    bool tsv = false, verbose = false;
    std::wstring definitions, ini, pos;
    bool haveIni = false;
    for (int i = 2; i < argc; ++i) {
        std::wstring arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == L"--window" || arg == L"--class") {
            if (!hasValue) return Usage(arg + L" needs a value");
            target.kind = arg == L"--window" ? TargetChoice::HANDLE : TargetChoice::CLASS;
            target.value = argv[++i];
            HWND unused;
            if (arg == L"--window" && !ParseHandle(target.value, &unused))
                return Usage(L"not a window handle: " + target.value + L" (hexadecimal, such as 0x1A2B)");
            ++targets;
        } else if (arg == L"--pick") {
            target.kind = TargetChoice::PICK;
            ++targets;
        } else if (arg == L"--tsv" && list) {
            tsv = true;
        } else if ((arg == L"-v" || arg == L"--verbose") && !list) {
            verbose = true;
        } else if (arg == L"--ini" && !list) {
            if (!hasValue) return Usage(L"--ini needs a file");
            ini = argv[++i];
            haveIni = true;
        } else if (arg == L"--pos" && explain) {
            if (!hasValue) return Usage(L"--pos needs a file");
            pos = argv[++i];
        } else if (!list && definitions.empty() && arg.compare(0, 1, L"-") != 0) {
            definitions = arg;
        } else {
            return Usage(L"unexpected argument " + arg);
        }
    }
    if (targets > 1) return Usage(L"one target at most: --window, --class or --pick");
    if (!list && definitions.empty()) return Usage(command + L" needs a script");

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

    ExplainOptions options;
    // ShowCopyOptions is read as the library reads it: from the file named by
    // COMMANDER_INI (here the spy's own environment), unless --ini names one.
    options.fileManagerIni = haveIni ? FullPath(iniFile) : FileManagerIniFromEnvironment();
    options.positionFile = posFile.empty() ? posFile : FullPath(posFile);
    options.preview = preview;
    return ExplainDialog(dialog, file, options);
}
