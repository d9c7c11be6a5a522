// What the bookshelf window calls that other parts of the program build later, in their least form,
// all in this one file: each does nothing yet (or answers from what the album folder already shows),
// so the keys, buttons and menus that reach them are harmless until their owners exist.
#include "BookshelfView.h"
#include "BookshelfIds.h"
#include "AlbumFolder.h"
#include "AlbumRecord.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "ProgramOptions.h"
#include "Common.h"

// New albums and their dialog: nothing is made yet; -1 as for a cancelled dialog.
int CreateAlbum(HWND, int, int)
{
    return -1;
}
// The bookshelf commands: no album is deleted yet.
int DeleteSelectedAlbums(HWND, int)
{
    return 0;
}
// Program settings and the online news: not built yet.
void ShowSettingsDialog(HWND) {}
void ShowNews(HWND) {}
void RequestNewsAsync(HWND) {}

// An album is locked while its folder holds a Password file.
int IsAlbumLocked(const AlbumRecord* album)
{
    char path[MAX_PATH];
    if (!album || !GetAlbumFolder(album, path))
        return 0;
    GetAlbumPasswordPath(album, path);
    return CheckFileExistence(path) == 1;
}

// The trash album: its title is the trash title while deleted items go to the trash.
int IsTrashAlbum(const AlbumRecord* album)
{
    if (!album || !ProgramOptions.TrashAbm)
        return 0;
    char title[ALBUM_TITLE_SIZE];
    LoadProgramString(IDS_TRASH_ALBUM_TITLE, title, sizeof(title));
    return title[0] && lstrcmpA(title, album->title) == 0;
}
