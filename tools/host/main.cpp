// host.exe <script>: the stand-in host. It creates the stand-in file manager's
// main window on its main thread, then runs a line script that loads plug-ins
// and calls their routines (syntax in host_script.h and the README).
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "exception_watch.h"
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
    int status = 0;
    {
        StandInHost host;
        host.echo = true;
        host.MainWindow();
        AddFileManagerScriptCommands();
        status = RunScript(host, argv[1]);
        // The host frees what is still loaded here, before the check below.
    }
    // A fault inside a plug-in that the system swallowed (Wine does inside a
    // hook procedure) still fails the run.
    if (long hits = ExceptionsInWatchedImages()) {
        fprintf(stderr, "%ld exception(s) inside the plug-ins:\n%s", hits, DescribeExceptionsInWatchedImages(0).c_str());
        return status ? status : 1;
    }
    return status;
}
