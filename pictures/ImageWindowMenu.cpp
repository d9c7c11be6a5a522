// The picture window's right click and menu key: what the window shows, handed to its menu.
#include "ImageWindow.h"
#include "AlbumItemKinds.h"
#include "AlbumRecord.h"
#include "ContextMenus.h"
#include "Menus.h"
#include "Common.h"

// The window shows the animation of an album whose window is open.
static bool ShowsAlbumAnimation(const ImageWindowRecord* record)
{
    if (!record->isAnimation || !record->animationPreview)
        return false;
    AlbumRecord* album = GetAlbumRecord(record->albumSlot);
    return album && album->window && IsWindow(album->window);
}

LRESULT OnImageWindowContextMenu(HWND hwnd, UINT, WPARAM, LPARAM lp)
{
    ImageWindowRecord* record;
    // no tools for a picture that still decodes
    if (OpenContextMenu || !FindImageWindowRecord(hwnd, &record) || record->pictureLoading)
        return 0;
    POINT pt = { (short)LOWORD(lp), (short)HIWORD(lp) };
    if (lp == (LPARAM)-1)
        GetCursorPos(&pt); // the menu key
    else if (GetKeyState(VK_SHIFT) < 0)
        return 0; // a shift right click zooms out
    ScreenToClient(hwnd, &pt);
    record->menuPoint = pt;

    PictureMenuFacts facts = {};
    facts.albumAnimation = ShowsAlbumAnimation(record);
    facts.kindKnown = GetPictureFileKind(record->path) != 0;
    facts.still = facts.kindKnown && !record->isAnimation;
    facts.palette =
        facts.kindKnown && !record->isAnimation && record->picture && GetDibBitCount(record->picture) <= 8;
    facts.plainEdit = facts.still && record->pageCount <= 1;
    facts.undo = record->previousPicture != nullptr;
    facts.notFullSize = record->zoom != 100;
    facts.clipPictures = ClipboardHasPictures(hwnd);
    SetMenuSheetNames("", record->path);
    ShowPictureMenu(hwnd, pt, &facts);
    return 0;
}
