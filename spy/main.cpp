// formfit-spy: a dialog of the file manager as quorvel_formfit sees it.
//
//   formfit-spy list [target] [--tsv]
//   formfit-spy explain <definitions file> [target] [--ini <file>] [--pos <file>]
//   formfit-spy preview <definitions file> [target] [--ini <file>]
//   target: --window <handle> | --class <window class> | --pick   (default: the foreground window)
//
// Exit codes: 0 done (a definition applies); 1 no definition applies;
// 2 a bad definitions file or command line; 3 no such window.
#include <windows.h>

#include <string>
#include <vector>

#include "console_text.h"
#include "definitions_file.h"
#include "explain.h"
#include "host_side.h"
#include "listing.h"
#include "targets.h"

namespace {

enum ExitCode { EXIT_DONE = 0, EXIT_NO_DEFINITION = 1, EXIT_BAD_INPUT = 2, EXIT_NO_WINDOW = 3 };

const wchar_t kUsage[] =
    L"usage: formfit-spy list [target] [--tsv]\n"
    L"       formfit-spy explain <definitions file> [target] [--ini <file>] [--pos <file>]\n"
    L"       formfit-spy preview <definitions file> [target] [--ini <file>]\n"
    L"target: --window <handle> | --class <window class> | --pick (default: the foreground window)";

int Usage(const std::wstring& reason) {
    PrintErr(L"formfit-spy: " + reason);
    PrintErr(kUsage);
    return EXIT_BAD_INPUT;
}

// The library takes COMMANDER_INI only when it fits in 260 characters.
std::wstring FileManagerIniFromEnvironment() {
    wchar_t value[260];
    DWORD length = GetEnvironmentVariableW(L"COMMANDER_INI", value, 260);
    if (length == 0 || length >= 260) return L"";
    return value;
}

// The profile functions take a name without a folder from the Windows
// folder: a path given on the command line is made full first.
std::wstring FullPath(const std::wstring& path) {
    wchar_t full[MAX_PATH * 2];
    DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
    return length == 0 || length >= MAX_PATH * 2 ? path : std::wstring(full);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return Usage(L"no subcommand");
    std::wstring command = argv[1];
    bool list = command == L"list", explain = command == L"explain", preview = command == L"preview";
    if (!list && !explain && !preview) {
        if (command == L"--help" || command == L"-h" || command == L"/?") {
            PrintOut(kUsage);
            return EXIT_DONE;
        }
        return Usage(L"unknown subcommand " + command);
    }

    TargetChoice target;
    int targets = 0;
    bool tsv = false;
    std::wstring definitions, ini, pos;
    bool haveIni = false;
    for (int i = 2; i < argc; ++i) {
        std::wstring arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == L"--window" || arg == L"--class") {
            if (!hasValue) return Usage(arg + L" needs a value");
            target.kind = arg == L"--window" ? TargetChoice::HANDLE : TargetChoice::CLASS;
            target.value = argv[++i];
            ++targets;
        } else if (arg == L"--pick") {
            target.kind = TargetChoice::PICK;
            ++targets;
        } else if (arg == L"--tsv" && list) {
            tsv = true;
        } else if (arg == L"--ini" && !list) {
            if (!hasValue) return Usage(L"--ini needs a file");
            ini = argv[++i];
            haveIni = true;
        } else if (arg == L"--pos" && explain) {
            if (!hasValue) return Usage(L"--pos needs a file");
            pos = argv[++i];
        } else if (!list && definitions.empty() && arg.compare(0, 2, L"--") != 0) {
            definitions = arg;
        } else {
            return Usage(L"unexpected argument " + arg);
        }
    }
    if (targets > 1) return Usage(L"one target at most: --window, --class or --pick");
    if (!list && definitions.empty()) return Usage(command + L" needs a definitions file");

    DefinitionsFile file;
    if (!list) {
        LinkFormfitToSpy(nullptr);
        std::wstring error;
        if (!LoadDefinitionsFile(definitions, &file, &error)) {
            PrintErr(error);
            return EXIT_BAD_INPUT;
        }
    }

    std::wstring reason;
    HWND dialog = FindTarget(target, &reason);
    if (!dialog) {
        PrintErr(L"formfit-spy: " + reason);
        return EXIT_NO_WINDOW;
    }
    if (list) {
        PrintListing(dialog, tsv);
        return EXIT_DONE;
    }

    ExplainOptions options;
    // ShowCopyOptions is read as the library reads it: from the file named by
    // COMMANDER_INI (here the spy's own environment), unless --ini names one.
    options.fileManagerIni = haveIni ? FullPath(ini) : FileManagerIniFromEnvironment();
    options.positionFile = pos.empty() ? pos : FullPath(pos);
    options.preview = preview;
    return ExplainDialog(dialog, file, options) == 0 ? EXIT_DONE : EXIT_NO_DEFINITION;
}
