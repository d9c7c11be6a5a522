// The album window's keys that lead to commands, menus and other windows: F12, Tab, Enter, Space,
// Insert, Delete and F1.
#include "AlbumCommandKeys.h"
#include "AlbumRecord.h"
#include "AlbumHitTest.h"
#include "AlbumItemMoves.h"
#include "AlbumItemPlayers.h"
#include "AlbumMouse.h"
#include "AlbumSelection.h"
#include "AlbumWindowInternal.h"
#include "AppMessages.h"
#include "CommandIds.h"
#include "HelpCommands.h"
#include "Menus.h"
#include "ProgramState.h"

// Turns keys into a focus change, a direct call or a WM_COMMAND posted back to the album window,
// where it runs like a menu choice after the key has been handled. HandleAlbumCommandKey returns 1
// for each key it knows, even when a cover, viewer mode or the pointer state keeps it from acting,
// and 0 for the rest. Commands for one item find it in commandItem, which must be set before
// posting.
static int IsShownWindow(HWND w)
{
    return w && IsWindow(w) && !IsIconic(w);
}

// The window Tab moves to: the next album window, a picture window, the bookshelf, an earlier album window.
HWND NextWindowAfterAlbum(const AlbumRecord* album)
{
    int n = GetAlbumNumber(album);
    // With five albums open, number 2 tries 3 and 4 here, and 0 and 1 only after the other
    // windows.
    for (int k = n + 1; k < AlbumTable.count; k++)
        if (IsShownWindow(AlbumTable.records[k].window))
            return AlbumTable.records[k].window;
    for (HWND w = FindWindowExA(nullptr, nullptr, ProgramState.ClassNames[CLASS_IMAGE], nullptr); w;
         w = FindWindowExA(nullptr, w, ProgramState.ClassNames[CLASS_IMAGE], nullptr))
        if (IsShownWindow(w))
            return w;
    HWND shelf = ProgramState.BookshelfWindow;
    // A disabled bookshelf, as under a modal dialog, could not take input.
    if (IsShownWindow(shelf) && IsWindowEnabled(shelf))
        return shelf;
    for (int k = 0; k < n; k++)
        if (IsShownWindow(AlbumTable.records[k].window))
            return AlbumTable.records[k].window;
    return nullptr;
}

static int OnCover(const AlbumRecord* album)
{
    return album->frontCoverShown || album->backCoverShown;
}

// A multiple selection goes first; otherwise an empty focused frame is removed at once, and a
// filled one leads to the item under the pointer, which may differ from the focused item.
static void DeleteKey(HWND window, AlbumRecord* album)
{
    if (HasMultiSelection(album)) {
        PostMessageA(window, WM_COMMAND, IDM_DELETE_PICTURE, 0);
        return;
    }
    if (!IsItemFilled(album, album->focusItem)) {
        RemoveFrame(window, album, album->focusItem);
        return;
    }
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(window, &pt);
    int kind = 0;
    int item = ItemAtPoint(album, pt, &kind);
    if (item < 0)
        return;
    album->commandItem = item;
    PostMessageA(window, WM_COMMAND, kind == ITEM_HIT_TEXT ? IDM_DELETE_TEXT : IDM_DELETE_PICTURE, 0);
}

int HandleAlbumCommandKey(HWND window, AlbumRecord* album, UINT key)
{
    switch (key) {
    case VK_TAB: {
        HWND next = NextWindowAfterAlbum(album);
        if (next)
            SetFocus(next);
        return 1;
    }
    case VK_RETURN:
        if (!IsPointerOffItems() && !OnCover(album))
            OpenItemPicture(window, album, album->focusItem, 1, 0);
        return 1;
    case VK_SPACE:
        // The -1 tells WM_CONTEXTMENU that the keyboard asked, so there is no mouse position.
        // Nothing is sent while a menu is open.
        if (!OpenContextMenu)
            SendMessageA(window, WM_CONTEXTMENU, (WPARAM)window, (LPARAM)-1);
        return 1;
    case VK_INSERT:
        if (!ProgramState.ViewerMode && !OnCover(album) && !IsPointerOffItems()) {
            album->commandItem = album->focusItem;
            GetCursorPos(&album->insertPoint);
            ScreenToClient(window, &album->insertPoint);
            PostMessageA(window, WM_COMMAND, IDM_INSERT_FRAME, 0);
        }
        return 1;
    case VK_DELETE:
        if (!ProgramState.ViewerMode && !OnCover(album) && !IsPointerOffItems() && album->items)
            DeleteKey(window, album);
        return 1;
    case VK_F1: RunHelpCommand(window, IDM_HELP_INDEX, album); return 1;
    default: return 0;
    }
}
