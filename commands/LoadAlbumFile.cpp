// The load-album-file command: album files chosen in the album-file chooser, each imported into an
// album of its own at the end of the shelf.
#include "AlbumCommandTargets.h"
#include "AlbumFileImport.h"
#include "AlbumRecord.h"
#include "Bookshelf.h"
#include "Explorer.h"
#include "FolderChooser.h"
#include "FolderChooserIds.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Common.h"
#include <string.h>

namespace {

void StartFolder(char* folder)
{
    GetPrivateProfileStringA("common", "LoadAbmDir", ProgramState.MyDocumentsFolder, folder, MAX_PATH,
                             ProgramState.ProfilePath);
    if (!folder[0] || CheckFileExistence(folder) != 2)
        lstrcpynA(folder, ProgramState.MyDocumentsFolder, MAX_PATH);
}

// One chosen file into a new album at the end; the album goes again when the import fails.
int ImportIntoNewAlbum(HWND owner, const char* path)
{
    AlbumRecord model;
    InitAlbumRecord(&model);
    model.frameCount = 1;
    if (!AppendNewAlbum(owner, &model))
        return 0;
    int n = AlbumTable.count - 1;
    int ok = ReadAlbumFile(owner, path, GetAlbumRecord(n));
    if (!ok)
        DeleteAlbum(owner, n); // the new album is empty, so it received the file itself
    return ok;
}

} // namespace

int LoadAlbumFileCommand(HWND owner, AlbumRecord*)
{
    FolderChooserResultRecord* r = &FolderChooserResult;
    FreePtr(&r->chosenFiles);
    memset(r, 0, sizeof(*r));
    r->minimumSize = r->maximumSize = -1;
    StartFolder(r->folder);
    if (DialogBoxParamA(ProgramState.Instance, IDD_SELECT_ALBUM_FILES, owner, SelectAlbumFilesDlgProc, 0) !=
        1) {
        FreePtr(&r->chosenFiles);
        r->chosenCount = 0;
        return 0;
    }
    char longForm[MAX_PATH];
    if (!GetLongPath(r->folder, longForm))
        lstrcpynA(longForm, r->folder, MAX_PATH);
    WritePrivateProfileStringA("common", "LoadAbmDir", longForm, ProgramState.ProfilePath);
    char* files = r->chosenFiles;
    int count = r->chosenCount;
    r->chosenFiles = nullptr;
    r->chosenCount = 0;
    int result = 0;
    for (int i = 0; i < count; i++) {
        result = ImportIntoNewAlbum(owner, files + (size_t)i * MAX_PATH);
        ShowShelfChange(owner);
    }
    FreePtr(&files);
    return result;
}
