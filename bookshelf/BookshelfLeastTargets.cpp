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
#include "ShelfHost.h"
#include "Bookshelf.h"

// The commands the album commands carry out: handed to them; nothing for ids they do not take.
int RunLaterShelfCommand(HWND window, int id)
{
    if (BookshelfHost.RunShelfCommand) {
        int result = BookshelfHost.RunShelfCommand(window, id, GetAlbumRecord(BookshelfViewState.focusAlbum));
        if (result >= 0)
            return result;
    }
    return 0;
}
// Which album of the shelf a dropped album file stands for: none is told yet, so it is read anew.
int FindShelfAlbumForFile(const char*)
{
    return -1;
}
// The item players of an album page: the album window closes its own.
void CloseItemPlayersOfShelf(void) {}
// Album tag files, whose reader comes later: taken and nothing done yet.
int ReadAlbumTagFile(HWND, const char*)
{
    return 0;
}
int IsAlbumTagFileKind(const char*)
{
    return 0;
}
// Other files dropped on a book go to its album window's own drop handling.
void HandOverDropToAlbum(HWND albumWindow, HDROP drop)
{
    SendMessageA(albumWindow, WM_DROPFILES, (WPARAM)drop, 0);
}
