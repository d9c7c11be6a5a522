// Moving through an album with the keys: between the closed covers and the spreads.
#include "AlbumView.h"
#include "AlbumViewSpreads.h"
#include "AlbumWindowInternal.h"
#include "AlbumPageTurn.h"

// Moves an album between its front cover, its open spreads and its back cover. Each step first
// stores focusItem, spreadFirstItem, the cover flags and turnDirection, then calls RedrawAlbum,
// which paints from that state; the null clip lets the page turn run.
void ShowAlbumFrontCover(AlbumRecord* album)
{
    album->focusItem = album->spreadFirstItem = 0;
    album->frontCoverShown = 1;
    album->backCoverShown = 0;
    album->turnDirection = TURN_BACKWARD;
    RedrawAlbum(album, nullptr);
}

void ShowAlbumBackCover(AlbumRecord* album)
{
    album->focusItem = album->spreadFirstItem = GetLastSpreadFirstItem(album);
    album->frontCoverShown = 0;
    album->backCoverShown = 1;
    album->turnDirection = TURN_FORWARD;
    RedrawAlbum(album, nullptr);
}

void MoveAlbumFocus(AlbumRecord* album, int index)
{
    if (!album->items || album->frameCount <= 0)
        return;
    int last = album->frameCount - 1;
    int onCover = album->frontCoverShown || album->backCoverShown;
    if (album->backCoverShown && index > album->focusItem)
        return;
    // With 10 frames on an open spread, index 10 closes the book on the back cover and -1 on the
    // front one. From the front cover, an index past the end merely opens the book.
    if (index > last) {
        index = last;
        if (album->backCoverShown)
            return;
        if (!album->frontCoverShown) {
            ShowAlbumBackCover(album);
            return;
        }
    } else if (index < 0) {
        index = 0;
        if (album->frontCoverShown)
            return;
        if (!album->backCoverShown) {
            ShowAlbumFrontCover(album);
            return;
        }
    }
    if (onCover) {
        // the book opens at the spread it was closed on
        album->turnDirection = album->frontCoverShown ? TURN_OPEN_FRONT : TURN_OPEN_BACK;
        album->frontCoverShown = album->backCoverShown = 0;
        LayoutCurrentSpread(album);
        RedrawAlbum(album, nullptr);
        return;
    }
    // Inside the current spread only the focus moves, and turnDirection stays as it is.
    int first = GetSpreadFirstItem(album, album->spreadFirstItem);
    if (index >= first && index < first + CountSpreadItems(album, first)) {
        album->focusItem = index;
        RedrawAlbum(album, nullptr);
    } else {
        TurnToItemSpread(album, index);
    }
}
