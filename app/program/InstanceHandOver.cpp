// A second start hands its job to the running instance's main window and ends.
#include "InstanceHandOver.h"
#include "QuotedText.h"
#include "AppMessages.h"
#include "CommandLine.h"
#include "ProgramState.h"
#include "Common.h"
#include <string.h>

// Finds the running instance's shelf or explorer window, brings it forward and posts it the job.
// Text travels as global atoms, since a pointer would mean nothing in the other process. The kinds
// of job are tried in a fixed order: scanner event, /DCF: job, command file, and last a picture
// file taken from the parsed command line.
enum { ATOM_TEXT_MAX = 255 };

// One file for the running instance; a path too long for an atom goes in its short form.
static void PostForwardedFile(HWND main, const char* path)
{
    char text[MAX_PATH];
    lstrcpynA(text, path, MAX_PATH);
    // A global atom holds at most 255 bytes, so a path of 258 is replaced by its short form, or
    // dropped when that is too long as well.
    if (lstrlenA(text) > ATOM_TEXT_MAX) {
        char shortPath[MAX_PATH];
        DWORD n = GetShortPathNameA(path, shortPath, MAX_PATH);
        if (!n || n > ATOM_TEXT_MAX)
            return;
        lstrcpyA(text, shortPath);
    }
    ATOM atom = GlobalAddAtomA(text);
    // When the post fails, nobody receives the atom, so it is deleted here.
    if (atom && !PostMessageA(main, UM_OPENFILE, atom, 0))
        GlobalDeleteAtom(atom);
}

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
    // A start without arguments only brings the window forward.
    if (!commandLine[0])
        return 0;
    char copy[512];
    // A longer line leaves copy empty, which skips the two tests on it and sends the whole line to
    // ParseCommandLine.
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
            PostForwardedFile(main, ProgramState.PendingFiles);
        FreePendingFiles();
    }
    return 0;
}
