// The album window's right click and menu key: the focus moves to the clicked frame, and what lies
// under the point is handed to the album's menu.
#include "AlbumWindowInternal.h"
#include "AlbumHitTest.h"
#include "AlbumSelection.h"
#include "AlbumViewSpreads.h"
#include "PageGeometry.h"
#include "AlbumFolder.h"
#include "AlbumItemKinds.h"
#include "FileKinds.h"
#include "ContextMenus.h"
#include "Menus.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Common.h"

// The frame under a client point of the open spread, the topmost first; -1 none.
// Until the album window's hit test lands.
static bool ItemAnimated(const AlbumRecord* album, int i)
{
    // FRAME_FLAG_ANIMATION is a bit number, not a mask, so it is shifted into place and must stay
    // below 32.
    return (album->items[i].words[0] & (1u << FRAME_FLAG_ANIMATION)) != 0;
}

static bool ItemIsPlain(AlbumRecord* album, int i)
{
    return IsItemFilled(album, i) && GetItemPictureKind(album, i) != 0 && !ItemAnimated(album, i);
}

static void ReadItemFacts(AlbumRecord* album, int item, AlbumMenuFacts* f)
{
    f->textShown = ItemHasTextBox(album, item);
    f->filled = IsItemFilled(album, item);
    // The remaining facts keep the zeros the caller started with; an empty frame therefore counts
    // as neither existing nor plain.
    if (!f->filled)
        return;
    char path[MAX_PATH];
    if (GetItemPicturePath(album, item, path)) {
        f->singlePage = GetTotalPageNum(path) <= 1;
        f->exists = CheckFileExistence(path) == 1;
    }
    f->picture = GetItemPictureKind(album, item) != 0;
    // The item's own kind matters only when it holds no picture, so link and button facts are
    // never set together with picture.
    if (!f->picture) {
        int kind = album->items[item].kind;
        f->urlLink = kind == FILE_KIND_WEB_LINK;
        f->controlButton = kind == FILE_KIND_CONTROL_BUTTON;
    }
    f->plain = f->picture && !ItemAnimated(album, item);
}

static void ReadAlbumFacts(AlbumRecord* album, AlbumMenuFacts* f)
{
    char path[MAX_PATH];
    f->link = album->linkFolder[0] != 0;
    GetAlbumPasswordPath(album, path);
    f->locked = CheckFileExistence(path) == 1;
    // The callback is optional; without one the album does not count as trash.
    f->trash = MenuSources.IsTrashAlbum && MenuSources.IsTrashAlbum(album);
    f->many = AlbumTable.count > 1;
    f->layoutLocked = album->layoutLock != 0;
    for (int k = 0; k < ALBUM_BOOKMARK_COUNT; k++)
        if (album->bookmarks[k].text[0])
            f->bookmarks = 1;
    // The tabs count as shown only while no bookmark list window is alive. IsWindow guards against
    // a handle that outlived its window.
    f->bookmarkTabs = album->TagDisp == 1 && !(album->bookmarkList && IsWindow(album->bookmarkList));
}

int AlbumMenuShownOnPress;

LRESULT OnAlbumContextMenu(HWND window, UINT, WPARAM, LPARAM lp)
{
    // The flag swallows one message only. The menu key sends -1 and has no press before it, so it
    // passes and leaves the flag alone.
    if (AlbumMenuShownOnPress && lp != (LPARAM)-1) {
        AlbumMenuShownOnPress = 0; // the release of the press that showed it
        return 0;
    }
    AlbumRecord* album;
    if (OpenContextMenu || !GetAlbumByWindow(window, &album))
        return 0;
    // The casts to short keep the sign: on a monitor left of the primary one, 0xFFF6 must become
    // -10, not 65526.
    POINT pt = { (short)LOWORD(lp), (short)HIWORD(lp) };
    if (lp == (LPARAM)-1)
        GetCursorPos(&pt); // the menu key
    ScreenToClient(window, &pt);

    AlbumMenuFacts facts = {};
    facts.open = !album->frontCoverShown && !album->backCoverShown;
    int kind = 0;
    int item = album->frontCoverShown || album->backCoverShown ? -1 : ItemAtPoint(album, pt, &kind);
    facts.hit = item >= 0;
    album->commandItem = item;
    // The spread's right half belongs to the next page: with left 100 and width 600, a click at x
    // 400 or beyond adds one.
    album->commandPage =
        GetCurrentPage(album) + (pt.x - GetSpreadLeft(album) >= GetSpreadWidth(album) / 2 ? 1 : 0);
    // Read before the selection can be cleared below, so the menu can tell that there was a group
    // at the click.
    facts.multiBefore = HasMultiSelection(album);
    if (facts.hit) {
        // A click beside the group dissolves it and moves the focus; a click within the group
        // keeps both group and focus.
        if (facts.multiBefore && !IsItemSelected(album, item) && item != album->focusItem)
            ClearSelection(album);
        if (!HasMultiSelection(album))
            album->focusItem = item;
        InvalidateRect(window, nullptr, FALSE);
    }
    facts.multi = HasMultiSelection(album);
    if (facts.multi && ProgramState.ViewerMode) {
        ClearSelection(album);
        facts.multi = 0;
        InvalidateRect(window, nullptr, FALSE);
    } else if (facts.multi) {
        // The group is plain only if each of its items is; the first that isn't ends the loop. One
        // more than selectionCount is asked for.
        facts.plain = 1;
        int count = album->selectionCount + 1;
        for (int n = 0; n < count && facts.plain; n++)
            facts.plain = ItemIsPlain(album, GetSelectedItem(album, n));
    }
    if (facts.hit) {
        facts.plain = 0; // now the hit item's
        ReadItemFacts(album, item, &facts);
        facts.clipPictures = ClipboardHasPictures(window);
    }
    if (facts.open)
        facts.clipSpread = ClipboardHasSpread(window);
    ReadAlbumFacts(album, &facts);
    // filled can only be set after a hit, so item is a valid index whenever the name is read.
    SetMenuSheetNames(album->title, facts.filled ? album->items[item].name : "");
    ShowAlbumMenu(window, pt, &facts);
    return 0;
}
