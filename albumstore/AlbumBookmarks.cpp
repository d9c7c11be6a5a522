// The bookmarks of an album and their tabs.
#include "AlbumBookmarks.h"
#include "AlbumRecord.h"
#include "AlbumSpreads.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "StringIds.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Keeps an album's bookmarks as a packed array in frame order, with a parallel array of tab
// windows that is shifted and swapped in step with it. A slot is used when its text is not empty,
// so the first empty text ends the list. Adding and moving change the record and sort it first;
// only then are the windows brought up to date, through the callbacks held here, and the album
// repainted. A null callback means there are no windows to serve, and the data is changed all the
// same. Positions given as pages are turned into frame indices before they are stored.
BookmarkWindowsHostRecord BookmarkWindowsHost;

// TagDisp 1 is the list mode. The handle may outlive its window, so it is tested with IsWindow as
// well as for null.
static int ListWindowOpen(const AlbumRecord* album)
{
    return album->TagDisp == 1 && album->bookmarkList && IsWindow(album->bookmarkList);
}

// Rebuilds the windows where the list window stands now (its default place when there is none).
static int RebuildAtListPlace(AlbumRecord* album)
{
    // Having no callback counts as success, so AddBookmark does not report a failure when there is
    // nothing to rebuild.
    if (!BookmarkWindowsHost.RebuildBookmarkWindows)
        return 1;
    RECT r;
    POINT at;
    // GetWindowRect fails when the window is already gone; then known is 0, at stays unread and
    // the callback gets null.
    int known = album->bookmarkList && GetWindowRect(album->bookmarkList, &r);
    if (known) {
        at.x = r.left;
        at.y = r.top;
    }
    return BookmarkWindowsHost.RebuildBookmarkWindows(album, known ? &at : nullptr);
}

void ClearBookmarks(HWND owner, AlbumRecord* album)
{
    // The callback is given nothing but the album, so it runs while the window handles are still
    // in the record.
    if (BookmarkWindowsHost.DestroyBookmarkWindows)
        BookmarkWindowsHost.DestroyBookmarkWindows(album);
    memset(album->bookmarks, 0, sizeof(album->bookmarks));
    for (int k = 0; k < ALBUM_BOOKMARK_COUNT; k++)
        album->bookmarkTabs[k] = nullptr;
    album->bookmarkList = nullptr;
    if (owner)
        InvalidateRect(owner, nullptr, FALSE);
}

void ResetBookmarks(AlbumRecord* album)
{
    // Taken before anything is cleared, because it decides both steps: with the list open the loop
    // ends at once and the tabs are left to the rebuild.
    int list = ListWindowOpen(album);
    for (int k = 0; k < ALBUM_BOOKMARK_COUNT && !list; k++) {
        HWND tab = album->bookmarkTabs[k];
        // The record forgets the handle before DestroyWindow, which sends messages while it runs;
        // code called by them finds no dying window here.
        album->bookmarkTabs[k] = nullptr;
        if (tab && IsWindow(tab))
            DestroyWindow(tab);
    }
    memset(album->bookmarks, 0, sizeof(album->bookmarks));
    if (list)
        RebuildAtListPlace(album); // with no bookmarks left the list window goes
}

// Closes the gap by moving later slots down one: deleting slot 1 of A, B, C leaves A, C and an
// empty slot. With the list window open the result is that of the rebuild, otherwise 1.
int DeleteBookmark(AlbumRecord* album, int slot)
{
    if (slot < 0 || slot >= ALBUM_BOOKMARK_COUNT)
        return 0;
    if (album->bookmarkTabs[slot] && IsWindow(album->bookmarkTabs[slot]))
        DestroyWindow(album->bookmarkTabs[slot]);
    for (int k = slot; k < ALBUM_BOOKMARK_COUNT - 1; k++) {
        album->bookmarks[k] = album->bookmarks[k + 1];
        album->bookmarkTabs[k] = album->bookmarkTabs[k + 1];
    }
    // After the shift the last slot still holds a copy of what moved down, so it is emptied along
    // with its handle.
    memset(&album->bookmarks[ALBUM_BOOKMARK_COUNT - 1], 0, sizeof(AlbumBookmark));
    album->bookmarkTabs[ALBUM_BOOKMARK_COUNT - 1] = nullptr;
    SortBookmarks(album);
    if (ListWindowOpen(album))
        return RebuildAtListPlace(album);
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
    return 1;
}

int CountBookmarks(const AlbumRecord* album)
{
    int n = 0;
    while (n < ALBUM_BOOKMARK_COUNT && album->bookmarks[n].text[0])
        n++;
    return n;
}

// Used slots stay contiguous and in frame order; their windows travel with them.
void SortBookmarks(AlbumRecord* album)
{
    // An insertion sort by neighbour swaps. A new bookmark for frame 3 behind frames 1, 5, 8 is
    // swapped twice and gives 1, 3, 5, 8. Equal frames are not swapped, so they keep the order in
    // which they were added.
    int n = CountBookmarks(album);
    for (int a = 1; a < n; a++)
        for (int b = a; b > 0 && album->bookmarks[b - 1].frame > album->bookmarks[b].frame; b--) {
            AlbumBookmark t = album->bookmarks[b];
            album->bookmarks[b] = album->bookmarks[b - 1];
            album->bookmarks[b - 1] = t;
            HWND w = album->bookmarkTabs[b];
            album->bookmarkTabs[b] = album->bookmarkTabs[b - 1];
            album->bookmarkTabs[b - 1] = w;
        }
}

// An item's page is raised by one when its frame's centre lies at 500 or beyond: page 4 with left
// 600 and right 900 has centre 750 and gives 5. A negative index is treated as frame 0.
int GetItemSidePage(const AlbumRecord* album, int frame)
{
    if (!album->items || album->frameCount <= 0)
        return 0;
    if (frame < 0)
        frame = 0;
    // An index behind the last frame, as FirstFrameOnPage returns for a spread without items,
    // counts as the spread after the last one.
    if (frame >= album->frameCount)
        return album->items[album->frameCount - 1].frameSpec.page + 2;
    const AlbumItemRecord* record = &album->items[frame];
    int centre = (record->frameSpec.frame.left + record->frameSpec.frame.right) / 2;
    return record->frameSpec.page + (centre >= 500 ? 1 : 0);
}

int FirstFrameOnPage(const AlbumRecord* album, int page)
{
    if (!album->items || album->frameCount <= 0)
        return 0;
    // Halving makes both pages of a spread equal: page 5 and an item on page 4 both give 2. An odd
    // page therefore finds its spread too.
    int i = 0;
    while (i < album->frameCount && album->items[i].frameSpec.page / 2 != page / 2)
        i++;
    if (i >= album->frameCount)
        return album->frameCount;
    int n = CountSpreadItems(album, i);
    int rightToLeft = IsRightToLeft(album);
    for (int k = i; k < i + n && k < album->frameCount; k++) {
        const Srect* f = &album->items[k].frameSpec.frame;
        int c = (f->left + f->right) / 2;
        int even = page % 2 == 0;
        // An even page is the left half of the spread, or the right half when the album runs right
        // to left.
        int match = even ? (rightToLeft ? c > 500 : c < 500) : (rightToLeft ? c < 500 : c > 500);
        if (match)
            return k;
    }
    // The spread has items but none on the wanted side, so its first frame stands in.
    return i;
}

int AddBookmark(AlbumRecord* album, const char* text, int position, int colour, int pageGiven)
{
    // The count is also the index of the first free slot, as used slots have no gaps. The bookmark
    // is written there and then sorted into place.
    int slot = CountBookmarks(album);
    if (slot >= ALBUM_BOOKMARK_COUNT) {
        char message[300];
        ShowInformationText(album->window, FormatProgramString(message, sizeof(message),
                                                               IDS_TOO_MANY_BOOKMARKS, ALBUM_BOOKMARK_COUNT));
        return 0;
    }
    if (!text || !text[0])
        return 0;
    int frame = pageGiven ? FirstFrameOnPage(album, position) : position;
    // Scales rand() from 0..32767 to 0..15, so 20000 gives 320000 / 32768 = 9. The remainder keeps
    // the result in range where rand() can return more.
    if (colour < 0 || colour > 15)
        colour = rand() * 16 / 32768 % 16;
    AlbumBookmark* mark = &album->bookmarks[slot];
    memset(mark, 0, sizeof(*mark));
    // The 29 includes the terminator, so 28 bytes of text are kept; the cut counts bytes, not
    // characters.
    lstrcpynA(mark->text, text, 29);
    MakeCertainOfDBCS(mark->text);
    mark->frame = (uint16_t)(frame < 0 ? 0 : frame);
    mark->color = (uint8_t)colour;
    SortBookmarks(album);
    // Without a window the stored bookmark is the whole result.
    if (!album->window || !IsWindow(album->window))
        return 1;
    if (album->TagDisp == 1) {
        if (!RebuildAtListPlace(album))
            return 0;
    } else if (BookmarkWindowsHost.CreateBookmarkTab) {
        // Sorting may have carried the new bookmark away from slot, so it is looked for as a used
        // slot that has no tab yet.
        for (int k = 0; k < ALBUM_BOOKMARK_COUNT; k++)
            if (album->bookmarks[k].text[0] && !album->bookmarkTabs[k] &&
                !BookmarkWindowsHost.CreateBookmarkTab(album, k)) {
                // the slot is freed again
                DeleteBookmark(album, k);
                return 0;
            }
    }
    InvalidateRect(album->window, nullptr, FALSE);
    return 1;
}

int MoveBookmark(AlbumRecord* album, int slot, int page)
{
    if (slot < 0 || slot >= ALBUM_BOOKMARK_COUNT || !album->bookmarks[slot].text[0])
        return 0;
    // A bookmark already on the page keeps its exact frame instead of jumping to the first frame
    // of that side.
    if (GetItemSidePage(album, album->bookmarks[slot].frame) == page)
        return 1;
    album->bookmarks[slot].frame = (uint16_t)FirstFrameOnPage(album, page);
    SortBookmarks(album);
    if (ListWindowOpen(album))
        RebuildAtListPlace(album);
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
    return 1;
}
