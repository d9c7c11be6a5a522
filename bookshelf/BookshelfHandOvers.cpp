// What the bookshelf window hands to other parts of the program: the album commands and the album
// window's item players sit above the shelf and come through its host record.
#include "BookshelfView.h"
#include "AlbumRecord.h"
#include "AlbumTagFile.h"
#include "ShelfHost.h"
#include "Bookshelf.h"

// The commands the album commands carry out: handed to them; nothing for ids they do not take.
int RunShelfAlbumCommand(HWND window, int id)
{
    if (BookshelfHost.RunShelfCommand) {
        int result = BookshelfHost.RunShelfCommand(window, id, GetAlbumRecord(BookshelfViewState.focusAlbum));
        if (result >= 0)
            return result;
    }
    return 0;
}

// Which album of the shelf a dropped album file stands for: the file the last drag of a book out
// wrote stands for that book while it keeps its title; any other file for none.
int FindShelfAlbumForFile(const char* path)
{
    if (!ShelfView.lastDragOutFile[0] || lstrcmpiA(path, ShelfView.lastDragOutFile))
        return -1;
    const AlbumRecord* album = GetAlbumRecord(ShelfView.lastDragOutAlbum);
    return album && !strcmp(album->title, ShelfView.lastDragOutTitle) ? ShelfView.lastDragOutAlbum : -1;
}

// The item players of an open album page, the other player windows too.
void CloseItemPlayersOfShelf(void)
{
    if (BookshelfHost.CloseItemPlayers)
        BookshelfHost.CloseItemPlayers(1);
}

// An album tag file dropped on the shelf is taken and nothing is done with it.
int ReadAlbumTagFile(HWND, const char*)
{
    return 0;
}
int IsAlbumTagFileKind(const char* path)
{
    return ReadAlbumTagFile(path, nullptr);
}

// Other files dropped on a book go to its album window's own drop handling.
void HandOverDropToAlbum(HWND albumWindow, HDROP drop)
{
    SendMessageA(albumWindow, WM_DROPFILES, (WPARAM)drop, 0);
}
