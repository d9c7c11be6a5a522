// The cover library's files: listing, the spine name rule, previews, applying a cover to an album
// and deleting one.
#include "albumstore/CoverLibrary.h"
#include "albumstore/AlbumCovers.h"
#include "albumstore/AlbumFolder.h"
#include "app/ProgramState.h"
#include "Common.h"
#include <stdlib.h>
#include <string.h>

// Handles cover sets whose front, back and spine are separate files in three sibling folders, tied
// together only by their file names. Callers pass a front file's path, and the back and spine
// paths are worked out from its name, which proves nothing about the files existing, so each use
// checks for them. The folder order here must match the COVER_LIBRARY constants, which index it.
static const char* const kLibraryFolders[3] = { "COVER\\FRONT", "COVER\\BACK", "COVER\\SPINE" };

int GetCoverLibraryFolder(int which, char* out)
{
    // A backslash, the 11 characters of the longest folder and the terminator make 13, so 16 is
    // enough.
    if (strlen(ProgramState.InstallFolder) + 16 > MAX_PATH)
        return 0;
    lstrcpyA(out, ProgramState.InstallFolder);
    CatPath(out, kLibraryFolders[which]);
    return 1;
}

static int LibraryPath(int which, const char* name, char* out)
{
    // The 2 stands for the separator and the terminator.
    if (!GetCoverLibraryFolder(which, out) || strlen(out) + strlen(name) + 2 > MAX_PATH)
        return 0;
    CatPath(out, name);
    return 1;
}

int GetLibraryBackPath(const char* frontPath, char* out)
{
    return LibraryPath(COVER_LIBRARY_BACK, GetFileName(frontPath), out);
}

int GetLibrarySpinePath(const char* frontPath, char* out)
{
    const char* name = GetFileName(frontPath);
    // The same name wins only if that file exists. The renamed path below is returned without such
    // a test, so 1 means the path fits, not that there is a spine.
    if (LibraryPath(COVER_LIBRARY_SPINE, name, out) && CheckFileExistence(out) == 1)
        return 1;
    char renamed[MAX_PATH];
    lstrcpynA(renamed, name, sizeof(renamed));
    char* cover = strstr(renamed, "cover");
    // Both words have five letters, so the name is changed in place: "cover12.jpg" becomes
    // "spine12.jpg". The search is case-sensitive, and a name without the word stays as it is.
    if (cover)
        memcpy(cover, "spine", 5);
    return LibraryPath(COVER_LIBRARY_SPINE, renamed, out);
}

// The block holds the 260-byte paths themselves, so qsort passes the strings directly, not
// pointers to pointers.
static int ComparePaths(const void* a, const void* b)
{
    return lstrcmpiA((const char*)a, (const char*)b);
}

int ListLibraryCovers(char** list, int* count)
{
    char folder[MAX_PATH];
    char* paths = nullptr;
    int n = 0;
    if (!GetCoverLibraryFolder(COVER_LIBRARY_FRONT, folder) ||
        !CollectFilePathUnderDir(folder, &paths, &n, 0, 0))
        n = 0;
    if (list && paths && n > 1)
        qsort(paths, (size_t)n, MAX_PATH, ComparePaths);
    if (list)
        *list = paths;
    else
        FreePtr(&paths);
    if (count)
        *count = n;
    return n;
}

static void* LoadIfThere(const char* path)
{
    return CheckFileExistence(path) == 1 ? LoadDib(path) : nullptr;
}

// A missing or unreadable part goes to ComposeCoverSet as null. The three parts are freed here;
// the composed picture belongs to the caller.
void* MakeLibraryCoverSetDib(const char* frontPath, int width)
{
    char spinePath[MAX_PATH], backPath[MAX_PATH];
    void* front = LoadIfThere(frontPath);
    void* spine = GetLibrarySpinePath(frontPath, spinePath) ? LoadIfThere(spinePath) : nullptr;
    void* back = GetLibraryBackPath(frontPath, backPath) ? LoadIfThere(backPath) : nullptr;
    void* set = ComposeCoverSet(front, spine, back, width, 0);
    FreePtr(&front);
    FreePtr(&spine);
    FreePtr(&back);
    return set;
}

void ApplyLibraryCover(AlbumRecord* album, const char* frontPath)
{
    if (!frontPath)
        return;
    char folder[MAX_PATH], target[MAX_PATH], spinePath[MAX_PATH], backPath[MAX_PATH];
    if (!GetAlbumFolder(album, folder) || strlen(folder) + 10 > MAX_PATH)
        return;
    // The table keeps the addresses of spinePath and backPath, whose text is filled in below, so
    // both calls must come before the loop.
    struct Copy {
        const char* from;
        const char* name;
    } copies[3] = { { frontPath, "@FrCvr@" }, { spinePath, "@SpCvr@" }, { backPath, "@BkCvr@" } };
    GetLibrarySpinePath(frontPath, spinePath);
    GetLibraryBackPath(frontPath, backPath);
    for (const Copy& c : copies) {
        lstrcpyA(target, folder);
        CatPath(target, c.name);
        // An existing album file is overwritten; a part the library lacks leaves the album's own
        // file in place.
        if (CheckFileExistence(c.from) == 1)
            CopyFileA(c.from, target, FALSE);
    }
    // These pictures belong to the replaced files and have to go before the windows repaint.
    FreePtr(&album->frontCoverPicture);
    FreePtr(&album->backCoverPicture);
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
    if (ProgramState.BookshelfWindow)
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
}

void DeleteLibraryCover(const char* frontPath)
{
    char spinePath[MAX_PATH], backPath[MAX_PATH];
    if (GetLibrarySpinePath(frontPath, spinePath) && CheckFileExistence(spinePath) == 1)
        DeleteFileA(spinePath);
    if (GetLibraryBackPath(frontPath, backPath) && CheckFileExistence(backPath) == 1)
        DeleteFileA(backPath);
    // The front goes last because the library is listed from the front folder.
    DeleteFileA(frontPath);
}
