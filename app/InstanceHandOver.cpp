// A second start hands its job to the running instance's main window and ends.
#include "InstanceHandOver.h"
#include "QuotedText.h"
#include "AppMessages.h"
#include "CommandLine.h"
#include "ProgramState.h"
#include "Common.h"
#include <string.h>

// Finds the running instance by its window class, brings it to the front and posts the job as a
// message. Strings travel as global atoms, because a pointer would mean nothing in the other
// process. ClassNames and StiDeviceName must be filled beforehand. The result is 0 except for a
// negative one from ParseCommandLine.
int ForwardToRunningInstance(const char* commandLine)
{
    HWND main = MyFindWindow(ProgramState.ClassNames[CLASS_BOOKSHELF]);
    if (!main)
        main = MyFindWindow(ProgramState.ClassNames[CLASS_EXPLORER]);
    if (!main || !IsWindowEnabled(main))
        return 0;
    if (IsIconic(main))
        ShowWindow(main, SW_RESTORE);
    SetForegroundWindow(main);
    if (!commandLine[0])
        return 0;
    char copy[512];
    // A line of 512 bytes or more empties the copy, which skips the two tests on it, so the full
    // line goes to ParseCommandLine.
    if (strlen(commandLine) >= sizeof(copy))
        copy[0] = 0;
    else
        lstrcpyA(copy, commandLine);
    CopyWithoutEnclosingQuotes(copy, copy, sizeof(copy));
    if (ProgramState.StiDeviceName[0]) {
        PostMessageA(main, UM_SCANNERLAUNCH, GlobalAddAtomA(ProgramState.StiDeviceName),
                     GlobalAddAtomA(ProgramState.StiEventName));
        return 0;
    }
    if (_strnicmp(copy, "/DCF:", 5) == 0) {
        PostMessageA(main, UM_CARDJOB, GlobalAddAtomA(copy), 0);
    } else if (copy[0] && MakeCommandFileFromArgs(copy)) {
        PostMessageA(main, UM_COMMANDFILE, GlobalAddAtomA(copy), 0);
    } else {
        int r = ParseCommandLine(commandLine);
        if (r < 0)
            return r;
        if (ProgramState.PendingFileCount)
            PostMessageA(main, UM_OPENFILE, GlobalAddAtomA(ProgramState.PendingFiles), 0);
        FreePendingFiles();
    }
    return 0;
}
