// Moving a shelf's albums to another folder when the shelf's DataDir changes.
#include "Bookshelf.h"
#include "BookshelfIds.h"
#include "AlbumRecord.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "ProgramState.h"
#include "TempFiles.h"
#include "PathFolders.h"
#include "ProgramFolders.h"
#include "Common.h"

// Moves the entries of one folder into another in three passes over the source: look for name
// conflicts, copy, then delete. A MoveJob carries the target and a shared ok flag through the
// first two passes, and each pass runs only while the flag is still set. The source is therefore
// untouched until every copy has succeeded. The shelf profile is the exception in all three: it
// never counts as a conflict, is copied only for some targets and is not deleted from the source's
// top level.
static const char kProfileName[] = "BKSPROF.DAT";

static void CloseAlbumWindows(void)
{
    // Counts down so that an album leaving the table as its window goes does not shift the ones
    // still to be visited.
    for (int i = AlbumTable.count - 1; i >= 0; i--) {
        AlbumRecord* album = GetAlbumRecord(i);
        if (album && album->window && IsWindow(album->window))
            DestroyWindow(album->window);
    }
}

static int IsProfileName(const char* name)
{
    return lstrcmpiA(name, kProfileName) == 0;
}

struct MoveJob {
    const char* to;
    int keepProfile; // the target lies in the data folder: the shelf profile goes along
    int ok;
};

// out must hold MAX_PATH characters.
static void TargetOf(const MoveJob* job, const WIN32_FIND_DATAA* fd, char* out)
{
    lstrcpynA(out, job->to, MAX_PATH);
    CatPath(out, fd->cFileName);
}

// Nothing in the target is written over: an entry that is there already stops the move.
static int FindConflict(const char*, const WIN32_FIND_DATAA* fd, void* context)
{
    MoveJob* job = (MoveJob*)context;
    char target[MAX_PATH];
    TargetOf(job, fd, target);
    if (!IsProfileName(fd->cFileName) && CheckFileExistence(target)) {
        job->ok = 0;
        return 0;
    }
    return 1;
}

static int CopyEntry(const char* path, const WIN32_FIND_DATAA* fd, void* context)
{
    MoveJob* job = (MoveJob*)context;
    char target[MAX_PATH];
    TargetOf(job, fd, target);
    int ok;
    if (fd->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        ok = RecursiveCopy(path, target, 1);
    else if (IsProfileName(fd->cFileName))
        ok = !job->keepProfile || CheckFileExistence(target) || CopyFileA(path, target, TRUE);
    else
        ok = CopyFileA(path, target, TRUE) != 0;
    if (!ok)
        job->ok = 0;
    return ok;
}

static int DeleteMovedEntry(const char* path, const WIN32_FIND_DATAA* fd, void*)
{
    // DeleteFileA refuses a read-only file, so the attributes are cleared first.
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    if (fd->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        DeleteAllFilesUnderDir(path);
        RemoveDirectoryA(path);
    } else if (!IsProfileName(fd->cFileName)) {
        DeleteFileA(path);
    }
    return 1;
}

int MoveBookshelfData(const char* from, const char* to)
{
    // Both folders must exist already; 2 is the result for a folder.
    if (!from || !to || CheckFileExistence(from) != 2 || CheckFileExistence(to) != 2)
        return 0;
    // a folder copied into itself would never end
    if (IsPathInFolder(to, from) || IsPathInFolder(from, to))
        return 0;
    HWND owner = ProgramState.BookshelfWindow;
    // Album windows are closed before any of their files are copied or deleted.
    CloseAlbumWindows();
    MoveJob job = { to, IsPathInFolder(to, ProgramState.DataFolder), 1 };
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    EnumDirEntries(from, "*", FindConflict, &job);
    if (job.ok)
        EnumDirEntries(from, "*", CopyEntry, &job);
    SetCursor(old);
    if (!job.ok) {
        ShowError(owner, IDS_FILE_COPY_FAILED);
        return 0;
    }
    EnumDirEntries(from, "*", DeleteMovedEntry, nullptr);
    return 1;
}
