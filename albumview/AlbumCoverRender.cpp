// The album's closed front cover as a picture, painted as its window paints it, in plain mode and on
// the first spread; a hidden window is opened for it when the album has none.
#include "AlbumView.h"
#include "AlbumWindowInternal.h"
#include "AlbumItemPlayers.h"
#include "PageGeometry.h"
#include "AlbumRecord.h"
#include "Common.h"

void* RenderAlbumCover(AlbumRecord* album)
{
    if (!album)
        return nullptr;
    int number = GetAlbumNumber(album);
    int opened = 0;
    if (!album->window) {
        if (!OpenAlbumWindow(nullptr, album, 0))
            return nullptr;
        album = GetAlbumRecord(number);
        if (!album || !album->window)
            return nullptr;
        CloseAlbumBgm(album); // the window is only drawn, never shown or heard
        opened = 1;
    }
    struct {
        int plainMode, frontCoverShown, backCoverShown, spreadFirstItem, turnDirection, openingAnimationPending;
    } kept = { album->plainMode,       album->frontCoverShown, album->backCoverShown,
               album->spreadFirstItem, album->turnDirection,   album->openingAnimationPending };
    album->plainMode = 1;
    album->frontCoverShown = 1;
    album->backCoverShown = 0;
    album->spreadFirstItem = 0;
    album->turnDirection = 0;
    album->openingAnimationPending = 0; // no fade into the picture

    void* dib = nullptr;
    int w = GetAlbumWindowWidth(album), h = GetAlbumWindowHeight(album);
    HDC windowDc = GetDC(album->window);
    HDC image = windowDc ? CreateCompatibleDC(windowDc) : nullptr;
    HBITMAP bitmap = image && w > 0 && h > 0 ? CreateCompatibleBitmap(windowDc, w, h) : nullptr;
    if (bitmap) {
        HGDIOBJ old = SelectObject(image, bitmap);
        PaintAlbum(image, album, nullptr);
        SelectObject(image, old);
        album = GetAlbumRecord(number);
        dib = DibFromBitmap(bitmap, nullptr, 0);
        DeleteObject(bitmap);
    }
    if (image)
        DeleteDC(image);
    if (windowDc)
        ReleaseDC(album->window, windowDc);

    FreePtr(&album->frontCoverPicture); // painted in plain mode
    album->plainMode = kept.plainMode;
    album->frontCoverShown = kept.frontCoverShown;
    album->backCoverShown = kept.backCoverShown;
    album->spreadFirstItem = kept.spreadFirstItem;
    album->turnDirection = kept.turnDirection;
    album->openingAnimationPending = kept.openingAnimationPending;
    if (opened)
        DestroyWindow(album->window);
    else
        InvalidateRect(album->window, nullptr, FALSE);
    return dib;
}
