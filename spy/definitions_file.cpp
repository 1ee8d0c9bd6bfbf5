#include "definitions_file.h"

#include <windows.h>

#include "../formfit/commands.h"
#include "../formfit/definition_phase.h"
#include "../formfit/definitions.h"
#include "console_text.h"
#include "host_side.h"
#include "script_check.h"
#include "text_file.h"

bool ReadScriptFile(const std::wstring& path, std::wstring* text, std::wstring* error, std::wstring* resolved) {
    std::wstring file, bytesWhy;
    std::string bytes;
    if (!ResolveFileName(path, &file, &bytesWhy) || !ReadWholeFile(file, &bytes, &bytesWhy, kLargestScriptBytes) ||
        !DecodeTextBytes(bytes, text, &bytesWhy)) {
        *error = (file.empty() ? path : file) + L": " + bytesWhy;
        return false;
    }
    if (resolved) *resolved = file;
    return true;
}

bool LoadDefinitionsFile(const std::wstring& path, DefinitionsFile* out, std::wstring* error, bool verbose) {
    out->path = path;
    std::wstring text;
    if (!ReadScriptFile(path, &text, error, &out->path)) return false;
    for (const ScriptLine& scriptLine : ScriptLines(text)) {
        int number = scriptLine.number;
        const std::wstring& word = scriptLine.word;
        const std::wstring& rest = scriptLine.rest;
        std::wstring where = out->path + Format(L":%d: ", number);

        FormfitCommand command = CommandNamed(word.c_str());
        if (command == COMMAND_COUNT) {
            // A start-up script holds the user's other commands too.
            if (verbose) {
                const wchar_t* close = FormfitCommandCloseTo(word);
                PrintErr(where + L"skipped: " + word + L" is not a formfit command" +
                         (close ? std::wstring(L" (did you mean ") + close + L"? formfit-spy check lists such mistakes)"
                                : std::wstring()));
            }
            continue;
        }
        if (command == COMMAND_MODIFY_DIALOGS) {
            if (out->modifyLine) {
                PrintErr(where + Format(L"ignored: ModifyDialogs at line %d already ended the definitions", out->modifyLine));
                continue;
            }
            out->modifyLine = number;
            out->narrow = ModifyDialogsWantsNarrow(rest.c_str());
            out->builtIn = EndDefinitionPhase(out->narrow);
            continue;
        }
        if (out->modifyLine) {
            // The library does nothing, silently, once ModifyDialogs has run.
            PrintErr(where + Format(L"ignored: ModifyDialogs at line %d ended the definitions", out->modifyLine));
            continue;
        }
        int before = DefinitionCount();
        std::vector<std::wstring> messages;
        RunCommand(GrammarOf(command).name, rest, &messages);
        for (const std::wstring& message : messages) PrintErr(where + message);
        if (command == COMMAND_ADD_DIALOG && DefinitionCount() > before) {
            out->lines.push_back(number);
            out->texts.push_back(scriptLine.text);
        }
    }
    // A file without ModifyDialogs is explained as if it ended with one.
    if (!out->modifyLine) out->builtIn = EndDefinitionPhase(false);
    return true;
}
