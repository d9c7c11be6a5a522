// The bookmark text dialog, and the album command that adds a bookmark with it.
#include "BookmarkTextDialog.h"
#include "StoreDialogIds.h"
#include "TextEntryDialog.h"
#include "AlbumBookmarks.h"
#include "AlbumRecord.h"
#include "AlbumSpreads.h"
#include "AlbumStoreHost.h"
#include "Common.h"

// A bookmark holds BOOKMARK_TEXT_MAX bytes, cut at a whole character.
static int CutBookmarkText(char* typed)
{
    typed[BOOKMARK_TEXT_MAX] = 0;
    MakeCertainOfDBCS(typed);
    return 1;
}

int AskBookmarkText(HWND owner, char* text)
{
    TextEntry entry = { IDC_BOOKMARK_TEXT_EDIT, BOOKMARK_TEXT_MAX, text, BOOKMARK_TEXT_MAX + 1,
                        CutBookmarkText };
    return AskTextEntry(owner, IDD_BOOKMARK_TEXT, &entry);
}

void AddBookmarkFromDialog(HWND owner, AlbumRecord* album)
{
    if (CountBookmarks(album) >= ALBUM_BOOKMARK_COUNT) {
        AddBookmark(album, "x", 0, 0, 0); // shows the refusal
        return;
    }
    char text[BOOKMARK_TEXT_MAX + 1] = "";
    if (AskBookmarkText(owner, text) && text[0]) {
        // the page under the insert point: the left or the right page of the shown spread
        int page = 0;
        if (album->items && album->frameCount > 0) {
            RECT spread = { 0, 0, 0, 0 };
            HostGetSpreadRect(album, &spread);
            int right = album->insertPoint.x >= (spread.left + spread.right) / 2;
            if (IsRightToLeft(album))
                right = !right;
            page =
                (album->items[GetSpreadFirstItem(album, album->spreadFirstItem)].frameSpec.page & ~1) + right;
        }
        AddBookmark(album, text, page, -1, 1);
    }
    album->insertPoint.x = album->insertPoint.y = 0;
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
}
