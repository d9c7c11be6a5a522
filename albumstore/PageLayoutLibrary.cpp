// The layout library of the install folder and its default layout.
#include "PageLayoutLibrary.h"
#include "AlbumRecord.h"
#include "ProgramState.h"

void InstallDefaultPageLayout(AlbumRecord*) {}

int GetDefaultLayoutPath(char* out)
{
    lstrcpynA(out, ProgramState.InstallFolder, MAX_PATH);
    CatPath(out, "LList\\000\\__def003.zll");
    if (CheckFileExistence(out) == 1)
        return 1;
    out[0] = 0;
    return 0;
}
