// The bookend's web link, and a book dragged out of the window as a self-running album program.
#include "BookshelfView.h"
#include "ProgramLaunch.h"
#include "DragOut.h"
#include "Bookshelf.h"
#include "ShelfTempNames.h"
#include "AlbumRecord.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "SoundEffects.h"
#include "Common.h"
#include <shellapi.h>
#include <string.h>

enum { DRAG_OUT_DELETE_ATTEMPTS = 20, DRAG_OUT_DELETE_WAIT_MS = 50 };

static int ReadBookendLink(char* url, int urlSize, char* name, int nameSize)
{
    ReadProfileText("common", "BkeUrl", "", url, urlSize, ActiveBookshelf.profilePath);
    ReadProfileText("common", "BkeUrlName", "", name, nameSize, ActiveBookshelf.profilePath);
    return url[0] && name[0];
}

int HasBookendLink(void)
{
    char url[1024], name[256];
    return ReadBookendLink(url, sizeof(url), name, sizeof(name));
}

int OpenBookendLink(HWND window)
{
    char url[1024], name[256];
    if (!ProgramState.BrowserPath[0] || !ReadBookendLink(url, sizeof(url), name, sizeof(name)))
        return 0;
    // the profile text is only ever a web address handed to the browser as one parameter
    if (!IsAcceptedWebUrl(url))
        return 0;
    PlaySoundEffect("pushbtn.wav");
    OpenInBrowser(window, url);
    return 1;
}

void DeleteLastDragOutFile(void)
{
    char* path = ShelfView.lastDragOutFile;
    if (!path[0])
        return;
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) {
        HCURSOR saved = SetCursor(LoadCursor(nullptr, IDC_WAIT));
        // a program still running from it keeps it; the start-up cleanup of the temp folder takes it
        DeleteFileWithRetries(path, DRAG_OUT_DELETE_ATTEMPTS, DRAG_OUT_DELETE_WAIT_MS);
        SetCursor(saved);
    }
    path[0] = 0;
}

int WriteBookDragOutFile(HWND window, int book, char* path)
{
    AlbumRecord* album = GetAlbumRecord(book);
    if (!album || ProgramState.ViewerMode)
        return 0;
    DeleteLastDragOutFile();
    if (!MakeTitleTempPath(ProgramState.TempFolder, album->title, ".exe", path))
        return 0;
    if (!WriteAlbumFile(window, path, album, 0, 0, 0)) {
        DeleteFileA(path);
        return 0;
    }
    lstrcpynA(ShelfView.lastDragOutFile, path, MAX_PATH);
    ShelfView.lastDragOutAlbum = book;
    lstrcpynA(ShelfView.lastDragOutTitle, album->title, ALBUM_TITLE_SIZE);
    return 1;
}

int DragBookOut(HWND window, int book)
{
    char path[MAX_PATH];
    if (!WriteBookDragOutFile(window, book, path))
        return 0;
    ProgramState.DragOutRunning = 1;
    DragFilesOut(window, 1, path);
    return 1;
}
