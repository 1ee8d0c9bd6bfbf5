// Script commands that drive the stand-in file manager's dialogs. One dialog
// at a time is "current"; the commands below act on it:
//
//   copymove [width] [folded|unfolded]   create the copy/move dialog (hidden)
//   dialog <class> <width> <height> [title]   create a plain dialog of a class (hidden)
//   control <class> <x> <y> <width> <height> [text]   add a control to the current dialog
//   show | hide | destroy                 show, hide or destroy the current dialog
//   move <left> <top>                     move the current dialog
//   unfold                                unfold the copy/move dialog's options
//   layout                                print the dialog's and its controls' rectangles
//   screenshot <file.bmp>                 capture the dialog as it is on the screen
//   setenv <NAME> <value>                 set an environment variable (before a load);
//                                         {here} in the value stands for the script's folder
//   type <file>                           print a text file
//
// show, hide and unfold pump messages for a moment afterwards, so that the
// plug-ins' passes can run.
#include <cstdio>
#include <cwchar>

#include "filemanager.h"
#include "host_script.h"
#include "utf.h"

namespace {

// The dialog every command acts on. The copymove and dialog commands set it and destroy clears it.
// It can go stale if the window is destroyed another way, which NeedDialog catches with IsWindow.
HWND g_dialog = nullptr;

// Splits on runs of blanks and tabs and drops empty words, so "  a\tb " gives a and b.
std::vector<std::wstring> Words(const std::wstring& text) {
    std::vector<std::wstring> words;
    size_t at = 0;
    while ((at = text.find_first_not_of(L" \t", at)) != std::wstring::npos) {
        size_t end = text.find_first_of(L" \t", at);
        words.push_back(text.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at));
        at = end;
    }
    return words;
}

// The text after the first `count` words, as written (inner blanks kept).
std::wstring AfterWords(const std::wstring& text, size_t count) {
    // Skips `count` words by finding each word's start and then its end; running out of text gives
    // an empty string. For example, count 5 over "TButton 10 20 30 40  Save  as" gives "Save  as".
    size_t at = 0;
    for (size_t i = 0; i < count && at != std::wstring::npos; ++i) {
        at = text.find_first_not_of(L" \t", at);
        if (at != std::wstring::npos) at = text.find_first_of(L" \t", at);
    }
    if (at == std::wstring::npos) return L"";
    at = text.find_first_not_of(L" \t", at);
    return at == std::wstring::npos ? L"" : text.substr(at);
}

bool Number(const std::wstring& word, int* value) {
    wchar_t* end = nullptr;
    long parsed = wcstol(word.c_str(), &end, 10);
    // The empty check is needed because wcstol leaves end on the terminator for an empty string. A
    // trailing character fails, so "12px" is refused while "-5" passes.
    if (word.empty() || *end) return false;
    *value = (int)parsed;
    return true;
}

bool NeedDialog(std::wstring* error) {
    if (g_dialog && IsWindow(g_dialog)) return true;
    *error = L"no dialog: create one with copymove or dialog first";
    return false;
}

// Words may come in any order. A later width replaces an earlier one, and the last of folded or
// unfolded wins. Without either, the dialog follows the ShowCopyOptions setting in the file named
// by COMMANDER_INI.
bool CopyMove(ScriptContext& context, const std::wstring& rest, std::wstring* error) {
    CopyMoveDialogOptions options;
    for (const std::wstring& word : Words(rest)) {
        if (word == L"folded") options.unfolded = 0;
        else if (word == L"unfolded") options.unfolded = 1;
        else if (!Number(word, &options.clientWidth) || options.clientWidth < 100) {
            *error = L"copymove takes a client width of at least 100 and folded or unfolded";
            return false;
        }
    }
    // The dialog is owned by the host's main window. A previous current dialog is forgotten, not
    // destroyed.
    g_dialog = CreateCopyMoveDialog(context.host.MainWindow(), options);
    if (g_dialog) return true;
    *error = L"the copy/move dialog could not be created";
    return false;
}

bool Dialog(ScriptContext& context, const std::wstring& rest, std::wstring* error) {
    std::vector<std::wstring> words = Words(rest);
    int width = 0, height = 0;
    // Zero or negative sizes are refused before any class gets registered.
    if (words.size() < 3 || !Number(words[1], &width) || !Number(words[2], &height) || width <= 0 || height <= 0) {
        *error = L"dialog needs a class, a width and a height";
        return false;
    }
    // The title is the remaining text as written, so it may hold blanks. It is empty when absent.
    std::wstring title = AfterWords(rest, 3);
    g_dialog = CreateCustomDialog(words[0].c_str(), context.host.MainWindow(), width, height, title.c_str());
    if (g_dialog) return true;
    *error = L"the dialog could not be created";
    return false;
}

bool Control(ScriptContext&, const std::wstring& rest, std::wstring* error) {
    std::vector<std::wstring> words = Words(rest);
    int box[4] = {};
    bool ok = words.size() >= 5;
    for (int i = 0; ok && i < 4; ++i) ok = Number(words[i + 1], &box[i]);
    // Arguments are checked before the dialog, so a malformed line reports its syntax even when no
    // dialog exists.
    if (!ok || box[2] <= 0 || box[3] <= 0) {
        *error = L"control needs a class, x, y, a width and a height";
        return false;
    }
    if (!NeedDialog(error)) return false;
    std::wstring text = AfterWords(rest, 5);
    // The control is added to the current dialog of either kind. Its class gets ControlProc unless
    // that name was registered before.
    if (AddStandInControl(g_dialog, words[0].c_str(), box[0], box[1], box[2], box[3], text.c_str())) return true;
    *error = L"the control could not be created";
    return false;
}

bool Show(ScriptContext&, const std::wstring&, std::wstring* error) {
    if (!NeedDialog(error)) return false;
    ShowWindow(g_dialog, SW_SHOW);
    // The dialog is painted at once, then messages are pumped so the plug-ins' passes set off by
    // the show run before the next command.
    UpdateWindow(g_dialog);
    StandInHost::Pump(300);
    return true;
}

bool Hide(ScriptContext&, const std::wstring&, std::wstring* error) {
    if (!NeedDialog(error)) return false;
    ShowWindow(g_dialog, SW_HIDE);
    StandInHost::Pump(100);
    return true;
}

bool Destroy(ScriptContext&, const std::wstring&, std::wstring* error) {
    if (!NeedDialog(error)) return false;
    DestroyWindow(g_dialog);
    // Forgotten here, so later commands report that there is no dialog until a new one is created.
    g_dialog = nullptr;
    StandInHost::Pump(100);
    return true;
}

bool Move(ScriptContext&, const std::wstring& rest, std::wstring* error) {
    std::vector<std::wstring> words = Words(rest);
    int left = 0, top = 0;
    if (words.size() != 2 || !Number(words[0], &left) || !Number(words[1], &top)) {
        *error = L"move needs a left and a top";
        return false;
    }
    if (!NeedDialog(error)) return false;
    RECT rect;
    GetWindowRect(g_dialog, &rect);
    // Keeps the current outer size and changes only the position. The coordinates are screen
    // coordinates, since the dialog is top-level.
    MoveWindow(g_dialog, left, top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    StandInHost::Pump(50);
    return true;
}

bool Unfold(ScriptContext&, const std::wstring&, std::wstring* error) {
    if (!NeedDialog(error)) return false;
    // Fails for a plain dialog, a dialog already unfolded, or one built without its option group.
    if (!UnfoldCopyOptions(g_dialog)) {
        *error = L"nothing to unfold";
        return false;
    }
    StandInHost::Pump(300);
    return true;
}

std::wstring Describe(const RECT& rect) {
    wchar_t text[96];
    swprintf(text, 96, L"left %ld top %ld width %ld height %ld", rect.left, rect.top, rect.right - rect.left,
             rect.bottom - rect.top);
    return text;
}

bool Layout(ScriptContext&, const std::wstring&, std::wstring* error) {
    if (!NeedDialog(error)) return false;
    RECT client;
    GetClientRect(g_dialog, &client);
    // client.right is the client width, because a client rectangle starts at 0.
    ScriptPrint(L"dialog " + ClassOf(g_dialog) + L" \"" + TextOf(g_dialog) + L"\": " + Describe(RectInParent(g_dialog)) +
                L", client width " + std::to_wstring(client.right));
    for (HWND child : Descendants(g_dialog)) {
        // Hidden controls are left out. The test reads each child's own style, not its parents'.
        if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
        ScriptPrint(L"  " + ClassOf(child) + L" \"" + TextOf(child) + L"\": " + Describe(RectInParent(child)));
    }
    return true;
}

bool Screenshot(ScriptContext& context, const std::wstring& rest, std::wstring* error) {
    if (rest.empty()) {
        *error = L"screenshot needs a file name";
        return false;
    }
    if (!NeedDialog(error)) return false;
    // The dialog is raised and repainted synchronously first, so the capture shows it rather than
    // what covered it. The captured rectangle includes the frame.
    SetWindowPos(g_dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(g_dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    StandInHost::Pump(100);
    std::wstring path = ScriptPath(context, rest);
    bool ok = SaveScreenBitmap(WindowRectOf(g_dialog), path);
    if (!ok) *error = L"cannot write " + path;
    return ok;
}

bool SetEnv(ScriptContext& context, const std::wstring& rest, std::wstring* error) {
    size_t gap = rest.find_first_of(L" \t");
    if (rest.empty() || gap == std::wstring::npos) {
        *error = L"setenv needs a name and a value";
        return false;
    }
    // The value starts at the first non-blank after the name and keeps its inner blanks.
    std::wstring value = rest.substr(rest.find_first_not_of(L" \t", gap));
    // Every {here} is replaced by the script's folder. For example, {here}\fm.ini becomes that
    // folder followed by \fm.ini.
    for (size_t at; (at = value.find(L"{here}")) != std::wstring::npos;) value.replace(at, 6, context.folder);
    SetEnvironmentVariableW(rest.substr(0, gap).c_str(), value.c_str());
    return true;
}

bool Type(ScriptContext& context, const std::wstring& rest, std::wstring* error) {
    // The file is copied to the standard output byte for byte, with no conversion.
    std::wstring path = ScriptPath(context, rest);
    FILE* in = _wfopen(path.c_str(), L"rb");
    if (!in) {
        *error = L"cannot read " + path;
        return false;
    }
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, in)) > 0) fwrite(chunk, 1, got, stdout);
    fclose(in);
    // Flushed so the whole text is out before the command returns.
    fflush(stdout);
    return true;
}

}  // namespace

// Registers each command word with its handler above.
void AddFileManagerScriptCommands() {
    AddScriptCommand(L"copymove", CopyMove);
    AddScriptCommand(L"dialog", Dialog);
    AddScriptCommand(L"control", Control);
    AddScriptCommand(L"show", Show);
    AddScriptCommand(L"hide", Hide);
    AddScriptCommand(L"destroy", Destroy);
    AddScriptCommand(L"move", Move);
    AddScriptCommand(L"unfold", Unfold);
    AddScriptCommand(L"layout", Layout);
    AddScriptCommand(L"screenshot", Screenshot);
    AddScriptCommand(L"setenv", SetEnv);
    AddScriptCommand(L"type", Type);
}
