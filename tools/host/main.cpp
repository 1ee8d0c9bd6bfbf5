// host.exe <script>: the stand-in host. It creates the stand-in file manager's
// main window on its main thread, then runs a line script that loads plug-ins
// and calls their routines (syntax in host_script.h and the README).
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "host_script.h"
#include "standin_host.h"

void AddFileManagerScriptCommands();  // the stand-in file manager's dialogs

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: host <script>\n");
        return 2;
    }
    // Lines end in "\n" as written, also when the output goes to a file.
    _setmode(_fileno(stdout), _O_BINARY);
    StandInHost host;
    host.echo = true;
    host.MainWindow();
    AddFileManagerScriptCommands();
    return RunScript(host, argv[1]);
}
