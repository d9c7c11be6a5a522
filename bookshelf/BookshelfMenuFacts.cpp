// The bookshelf's right click and menu key: what lies under the point, handed to the shelf's menu.
#include "BookshelfView.h"
#include "AlbumItemMoves.h"
#include "Bookshelf.h"
#include "ContextMenus.h"
#include "Menus.h"
#include "AlbumRecord.h"

// Collects the facts the shelf's menu is built from and ends by showing that menu at the client
// point. The focus is brought into the table's range on the way, and MenuTargetBook is set when
// the point lies on a book. The menu's title comes from that book, or else from the focused album.
void ShowBookshelfContextMenu(HWND window, POINT screen)
{
    if (OpenContextMenu)
        return;
    POINT client = screen;
    ScreenToClient(window, &client);
    MenuTargetBook = -1;
    BookshelfMenuFacts facts = {};
    facts.albums = AlbumTable.count > 0;
    facts.many = AlbumTable.count > 1;
    facts.multi = ShelfView.selectionCount > 0;
    if (facts.albums) {
        bool windowPart = HitTestBookshelfWindow(client) != 0;
        // A focus below 0 becomes book 0, and windowPart then keeps the hit test from naming a
        // target book.
        if (BookshelfViewState.focusAlbum < 0) {
            BookshelfViewState.focusAlbum = 0;
            windowPart = true;
        } else if (BookshelfViewState.focusAlbum >= AlbumTable.count) {
            BookshelfViewState.focusAlbum = AlbumTable.count - 1;
        }
        int book = windowPart ? -1 : BookAtPoint(client);
        AlbumRecord* album = GetAlbumRecord(book);
        // A selection leaves MenuTargetBook at -1.
        if (!facts.multi && album) {
            MenuTargetBook = book;
            facts.onBook = 1;
            facts.link = album->linkFolder[0] != 0;
            facts.locked = IsAlbumLocked(album);
            facts.trash = IsTrashAlbumRecord(album);
            facts.layoutLocked = album->layoutLock != 0;
        }
    }
    facts.clipAlbums = ClipboardHasAlbums(window);
    AlbumRecord* current =
        GetAlbumRecord(MenuTargetBook >= 0 ? MenuTargetBook : BookshelfViewState.focusAlbum);
    SetMenuSheetNames(current ? current->title : "", "");
    ShelfMenuPoint = client;
    ShowBookshelfMenu(window, client, &facts);
}
