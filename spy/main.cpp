// formfit-spy: a start-up script's formfit lines checked, and a dialog of the
// file manager as quorvel_formfit sees it.
//
//   formfit-spy check <script>
//   formfit-spy list [target] [--tsv]
//   formfit-spy explain <script> [target] [--ini <file>] [--pos <file>] [-v]
//   formfit-spy preview <script> [target] [--ini <file>] [-v]
//   formfit-spy --version
//   target: --window <handle> | --class <window class> | --pick
//           (default: the top window on the screen that is not the spy's console)
//
// Exit codes: check: 0 nothing found, 1 something found. The others: 0 done
// (a definition applies); 1 no definition applies. All: 2 an unreadable file
// or a bad command line; 3 no such window, or a change that preview could
// not make.
#include <windows.h>

#include <string>
#include <vector>

#include "console_text.h"
#include "definitions_file.h"
#include "dpi_awareness.h"
#include "explain.h"
#include "host_side.h"
#include "listing.h"
#include "script_check.h"
#include "targets.h"

namespace {

#define SPY_WIDE2(text) L##text
#define SPY_WIDE(text) SPY_WIDE2(text)

enum ExitCode { EXIT_DONE = 0, EXIT_NO_DEFINITION = 1, EXIT_BAD_INPUT = 2, EXIT_NO_WINDOW = 3 };

const wchar_t kUsage[] =
    L"usage: formfit-spy check <script>\n"
    L"       formfit-spy list [target] [--tsv]\n"
    L"       formfit-spy explain <script> [target] [--ini <file>] [--pos <file>] [-v]\n"
    L"       formfit-spy preview <script> [target] [--ini <file>] [-v]\n"
    L"       formfit-spy --version\n"
    L"target: --window <handle> | --class <window class> | --pick\n"
    L"        (default: the top window on the screen that is not this console)";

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

int Check(int argc, wchar_t** argv) {
    if (argc < 3) return Usage(L"check needs a script");
    if (argc > 3) return Usage(std::wstring(L"unexpected argument ") + argv[3]);
    std::wstring path = argv[2], text, error;
    if (!ReadScriptFile(path, &text, &error)) {
        PrintErr(error);
        return EXIT_BAD_INPUT;
    }
    std::vector<Finding> findings = CheckScript(text);
    for (const Finding& finding : findings) PrintOut(path + Format(L":%d: ", finding.line) + finding.text);
    if (findings.empty()) PrintOut(L"no findings");
    else PrintOut(Format(L"%d finding%ls", (int)findings.size(), findings.size() == 1 ? L"" : L"s"));
    return findings.empty() ? EXIT_DONE : EXIT_NO_DEFINITION;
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
    options.fileManagerIni = haveIni ? FullPath(ini) : FileManagerIniFromEnvironment();
    options.positionFile = pos.empty() ? pos : FullPath(pos);
    options.preview = preview;
    return ExplainDialog(dialog, file, options);
}
