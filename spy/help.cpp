#include "help.h"

#include <windows.h>

namespace {

struct CommandHelp {
    const wchar_t* name;
    const wchar_t* usage;     // the command line, after "formfit-spy "
    const wchar_t* summary;   // one line, for the overview
    const wchar_t* does;      // what it does, in lines of at most 79 characters
    const wchar_t* options;   // "  option   what it does" lines, or null
    bool target;              // takes a target (--window, --class, --pick)
    const wchar_t* exitCodes; // "  code  meaning" lines
};

const CommandHelp kCommands[] = {
    {L"check", L"check <script> [-v]", L"checks a start-up script's formfit lines for silent mistakes",
     L"Reads the script (UTF-16, UTF-8 or ANSI; any line ends) and runs its formfit\n"
     L"lines (AddDialog, AddControl, AddCondition, ModifyDialogs) through formfit's\n"
     L"own command code. Prints each mistake that formfit passes over in silence as\n"
     L"<file>:<line>: <finding>, in line order, then how many formfit lines it read\n"
     L"and how many findings it made. Lines of other commands are passed over; a\n"
     L"file without any formfit line is a finding. A wildcard in the file's name\n"
     L"must match one file.",
     L"  -v        also say, for each line that sets a title or a text, what\n"
     L"            formfit takes as that title or text\n",
     false,
     L"  0  no findings\n"
     L"  1  findings\n"
     L"  2  the script cannot be read or is no text file, or a bad command line\n"},
    {L"list", L"list [target] [--tsv]", L"lists a dialog's controls with the indexes AddControl takes",
     L"Lists the target dialog's controls in the order formfit counts them: class,\n"
     L"index among the controls of that class, place, size and text, and a script\n"
     L"skeleton with one AddControl line per control.",
     L"  --tsv     tab-separated columns, one control a line, for a spreadsheet\n", true,
     L"  0  listed\n"
     L"  2  a bad command line\n"
     L"  3  no such window\n"},
    {L"explain", L"explain <script> [target] [--ini <file>] [--pos <file>] [--main <handle>] [-v]",
     L"says which definition applies to a dialog, why, and what it does",
     L"Loads the script's definitions as formfit does and says which of them\n"
     L"applies to the target dialog and why the earlier ones of its class do not,\n"
     L"then what formfit does at a show: the scale, each control's move and text,\n"
     L"the follow-up, centring, the wait and the remembered position. The dialog\n"
     L"is taken as formfit takes it at its show, before the show makes it visible.\n"
     L"Changes nothing.",
     L"  --ini <file>  the file manager's INI file, read for ShowCopyOptions\n"
     L"                (default: the file named by COMMANDER_INI)\n"
     L"  --pos <file>  formfit's position file (quorvel_formfit.pos), to show what\n"
     L"                it remembers for this dialog\n"
     L"  --main <handle>  the file manager's main window, which the dialog is\n"
     L"                centred over (default: the dialog's root owner, or else the\n"
     L"                largest visible top-level window of its process that no\n"
     L"                visible window owns)\n"
     L"  -v            name each script line that is passed over\n",
     true,
     L"  0  a definition applies\n"
     L"  1  no definition applies\n"
     L"  2  the script, --ini or --pos file cannot be read, or a bad command line\n"
     L"  3  no such window\n"},
    {L"preview", L"preview <script> [target] [--ini <file>] [--main <handle>] [-v]",
     L"applies a layout to an open dialog to try it",
     L"Explains as explain does, then makes the changes on the open dialog, as\n"
     L"formfit would at a show, checking each one. A change that would make the\n"
     L"dialog or a control zero or less wide or high is refused and said. The\n"
     L"position file is neither read nor written.",
     L"  --ini <file>  the file manager's INI file, read for ShowCopyOptions\n"
     L"                (default: the file named by COMMANDER_INI)\n"
     L"  --main <handle>  the file manager's main window, as with explain\n"
     L"  -v            name each script line that is passed over\n",
     true,
     L"  0  a definition applies and every change was made\n"
     L"  1  no definition applies\n"
     L"  2  the script or --ini file cannot be read, or a bad command line\n"
     L"  3  no such window, or a change that could not be made\n"},
    {L"watch", L"watch <script> [target] [--explain] [--log <file>] [--ini <file>] [--main <handle>] [-v]",
     L"names each dialog the file manager shows and what formfit does to it",
     L"Watches the process that owns the target window (the file manager) from\n"
     L"outside, until Ctrl+C, the console's closing or the process's end. For\n"
     L"every top-level window of that process that is shown it prints one line:\n"
     L"the time, the class, the title and the handle, then which definition of the\n"
     L"script applies and what it does (controls moved or resized, new texts, the\n"
     L"title, centring, the wait, the remembered position), or why none applies,\n"
     L"and whether formfit marked the window as laid out (it marks a dialog whose\n"
     L"definition has /SAVE bits). The decision is formfit's at the show, read\n"
     L"before formfit's own layout changes the dialog whenever the spy saw the\n"
     L"dialog hidden first. A line also says when a shown window is hidden again.",
     L"  --explain     explain's whole answer under each line\n"
     L"  --log <file>  appends every line to the file too (UTF-8, with a\n"
     L"                byte-order mark when the file is new)\n"
     L"  --ini <file>  the file manager's INI file, read for ShowCopyOptions\n"
     L"                (default: the file named by COMMANDER_INI)\n"
     L"  --main <handle>  the file manager's main window, as with explain\n"
     L"  -v            say how the spy watches, and name each script line that\n"
     L"                is passed over\n",
     true,
     L"  0  ended by Ctrl+C, by closing the console, or by the process's end\n"
     L"  2  the script or --ini file cannot be read, the --log file cannot be\n"
     L"     written, or a bad command line\n"
     L"  3  no such window\n"},
    {L"finder", L"finder", L"points at a control with the mouse and gives the lines that name it",
     L"Opens a small window that stays on top. Drag its crosshair onto a control of\n"
     L"any window and let go: while you drag, the control under the pointer is\n"
     L"outlined and the fields follow it. They show the dialog's class, title and\n"
     L"scale, the control's class, its index as AddControl counts it, its\n"
     L"rectangles, text and visibility, and the lines AddDialog <class> and\n"
     L"AddControl <class> <index> /X:0 /Y:0, which \"Copy the lines\" puts on the\n"
     L"clipboard. Esc during a drag puts back what the fields showed before.",
     nullptr, false,
     L"  0  the window was closed\n"
     L"  2  a bad command line\n"
     L"  3  the window could not be made\n"},
    {L"help", L"help [command]", L"this help, or a command's own", L"Describes every command, or one command with its options and exit codes.",
     nullptr, false, L"  0  described\n  2  no such command\n"},
    {L"--version", L"--version", L"prints the version, the same as the plug-ins'",
     L"Prints formfit-spy's version, which is the version of the two plug-ins it\n"
     L"ships with.",
     nullptr, false, L"  0  printed\n"},
};

const wchar_t kTargets[] =
    L"target (one at most):\n"
    L"  --window <handle>  the window with that handle, read as hexadecimal (0x\n"
    L"                     optional); a control's handle stands for its dialog\n"
    L"  --class <class>    the first visible top-level window of that class\n"
    L"  --pick             the window under the mouse pointer after 3 seconds\n"
    L"  (none)             the top window on the screen besides this console\n";

const CommandHelp* Find(const std::wstring& name) {
    for (const CommandHelp& command : kCommands)
        if (lstrcmpiW(command.name, name.c_str()) == 0) return &command;
    return nullptr;
}

}  // namespace

std::wstring UsageOf(const std::wstring& name) {
    const CommandHelp* command = Find(name);
    if (!command) return L"";
    std::wstring text = std::wstring(L"usage: formfit-spy ") + command->usage + L"\n";
    if (command->target)
        text += L"target: --window <handle> | --class <window class> | --pick\n"
                L"        (default: the top window on the screen that is not this console)\n";
    return text + L"formfit-spy help " + command->name + L" describes it";
}

std::wstring CommandNames() {
    std::wstring names;
    for (const CommandHelp& command : kCommands) names += (names.empty() ? L"" : L", ") + std::wstring(command.name);
    return names;
}

std::wstring HelpOverview() {
    std::wstring text = L"formfit-spy checks a start-up script's formfit lines and shows a file manager's\n"
                        L"dialog as quorvel_formfit sees it.\n\ncommands:\n";
    for (const CommandHelp& command : kCommands) {
        std::wstring name = command.name;
        name.resize(10, L' ');
        text += L"  " + name + command.summary + L"\n";
    }
    text += L"\n";
    text += kTargets;
    text += L"\nformfit-spy help <command> describes a command, its options and exit codes.";
    return text;
}

bool HelpForCommand(const std::wstring& name, std::wstring* text) {
    const CommandHelp* command = Find(name);
    if (!command) return false;
    *text = std::wstring(L"usage: formfit-spy ") + command->usage + L"\n\n" + command->does + L"\n";
    if (command->options) *text += std::wstring(L"\noptions:\n") + command->options;
    if (command->target) *text += std::wstring(L"\n") + kTargets;
    *text += std::wstring(L"\nexit codes:\n") + command->exitCodes;
    if (!text->empty() && text->back() == L'\n') text->pop_back();
    return true;
}
