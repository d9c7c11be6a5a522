// The command file's temporary folder, emptied when its job ends.
#include "CommandLine.h"
#include "ProgramState.h"
#include "Common.h"

void DeleteCommandTemp(void)
{
    FreeCommandFileJob();
    char folder[MAX_PATH];
    lstrcpynA(folder, ProgramState.TempFolder, MAX_PATH);
    if (folder[0]) {
        CatPath(folder, "CMDTEMP");
        if (CheckFileExistence(folder) == 2)
            DeleteAllFilesUnderDir(folder);
    }
    CommandFileJob.operation = 0;
    CloseJobMutexes(ProgramState.CommandFileMutexes);
}
