#include "definitions_file.h"

#include <windows.h>

#include "../formfit/commands.h"
#include "../formfit/definitions.h"
#include "console_text.h"
#include "host_side.h"
#include "script_check.h"

namespace {

bool ReadBytes(const std::wstring& path, std::string* bytes, std::wstring* why) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        *why = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? L"no such file"
                                                                            : Format(L"cannot open the file (error %lu)", code);
        return false;
    }
    char chunk[4096];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr) != 0) && got) bytes->append(chunk, got);
    CloseHandle(file);
    if (!ok) *why = L"cannot read the file";
    return ok;
}

}  // namespace

std::wstring DecodeScriptBytes(const std::string& bytes) {
    if (bytes.size() >= 2 && (unsigned char)bytes[0] == 0xFF && (unsigned char)bytes[1] == 0xFE) {
        std::wstring text((bytes.size() - 2) / 2, L'\0');
        if (!text.empty()) CopyMemory(&text[0], bytes.data() + 2, text.size() * 2);
        return text;
    }
    std::string body = bytes;
    if (body.size() >= 3 && body.compare(0, 3, "\xEF\xBB\xBF") == 0) body.erase(0, 3);
    if (body.empty()) return L"";
    UINT codePage = CP_UTF8;
    int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, body.data(), (int)body.size(), nullptr, 0);
    if (size <= 0) {
        codePage = CP_ACP;
        size = MultiByteToWideChar(CP_ACP, 0, body.data(), (int)body.size(), nullptr, 0);
    }
    if (size <= 0) return L"";
    std::wstring text((size_t)size, L'\0');
    MultiByteToWideChar(codePage, 0, body.data(), (int)body.size(), &text[0], size);
    return text;
}

bool ReadScriptFile(const std::wstring& path, std::wstring* text, std::wstring* error) {
    std::string bytes;
    std::wstring why;
    if (!ReadBytes(path, &bytes, &why)) {
        *error = path + L":0: " + why;
        return false;
    }
    *text = DecodeScriptBytes(bytes);
    return true;
}

bool LoadDefinitionsFile(const std::wstring& path, DefinitionsFile* out, std::wstring* error, bool verbose) {
    out->path = path;
    std::wstring text;
    if (!ReadScriptFile(path, &text, error)) return false;
    for (const ScriptLine& scriptLine : ScriptLines(text)) {
        int number = scriptLine.number;
        const std::wstring& word = scriptLine.word;
        const std::wstring& rest = scriptLine.rest;
        std::wstring where = path + Format(L":%d: ", number);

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
            out->builtIn = FreezeDefinitions(out->narrow);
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
    if (!out->modifyLine) out->builtIn = FreezeDefinitions(false);
    return true;
}
