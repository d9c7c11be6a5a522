// What a balloon tip says about a point of an album window or one of its title buttons.
#include "AlbumTipText.h"
#include "AlbumHitTest.h"
#include "AlbumItemRecord.h"
#include "AlbumTextEffect.h"
#include "AlbumTitleButtons.h"
#include "AlbumViewSpreads.h"
#include "AlbumWindowInternal.h"
#include "BalloonHelp.h"
#include "Menus.h"
#include "MessageBoxes.h"
#include "PageGeometry.h"
#include "ProgramState.h"
#include "StringIds.h"

static int TipString(int id, int menu)
{
    char text[BALLOON_TIP_TEXT_SIZE];
    SetBalloonTipLine(0, LoadProgramString(id, text, sizeof text), nullptr);
    if (menu)
        SetBalloonTipMenuMode(1);
    return BALLOON_TEXT_FILTERED;
}

// Sets no line, so the tip has just its menu mode and whatever the caller adds.
static int MenuOnly(void)
{
    SetBalloonTipMenuMode(1);
    return BALLOON_TEXT_FILTERED;
}

int GetAlbumButtonTipText(HWND button)
{
    if (IsSettingsTitleButton(button))
        return TipString(IDS_TIP_ALBUM_SETTINGS, 0);
    if (IsCardViewTitleButton(button))
        return TipString(IDS_TIP_CARD_VIEW, 0);
    if (IsMinimizeTitleButton(button))
        return TipString(IDS_TIP_MINIMIZE_ALBUM, 0);
    if (IsCloseTitleButton(button))
        return TipString(IDS_TIP_CLOSE_ALBUM_WINDOW, 0);
    // This tip depends on the album's state, so the album is looked up through the button's parent
    // window.
    if (IsLayoutLockTitleButton(button)) {
        AlbumRecord* album;
        GetAlbumByWindow(GetParent(button), &album);
        return TipString(album && album->layoutLock ? IDS_TIP_LAYOUT_LOCKED : IDS_TIP_LAYOUT_FREE, 0);
    }
    return BALLOON_TEXT_NONE;
}

// The title band above the pages: the album's title, its pages and zoom.
static int TitleBandText(AlbumRecord* album)
{
    char line[BALLOON_TIP_TEXT_SIZE];
    // Asking for the item after the last gives the last item's page plus 2, which is the page
    // count: with the last item on page 4, counted from 0, the album has 6 pages.
    int pages = GetItemPage(album, album->frameCount);
    if (album->frontCoverShown || album->backCoverShown) {
        FormatProgramString(line, sizeof line, IDS_ALBUM_TITLE_COVER, album->title, pages, album->zoom);
    } else {
        // Pages count from 0 and are shown from 1, so page 4 reads as pages 5 and 6.
        int page = GetCurrentPage(album);
        FormatProgramString(line, sizeof line, IDS_ALBUM_TITLE_SPREAD, album->title, page + 1, page + 2,
                            pages, album->zoom);
    }
    SetBalloonTipLine(0, line, nullptr);
    SetBalloonTipMenuMode(1);
    return BALLOON_TEXT_DIRECT;
}

// On the cover shown; the back cover's extent is the front's mirrored in the window's width.
static int OnShownCover(const AlbumRecord* album, POINT pt)
{
    int left = GetCoverLeft(album), right = GetCoverRight(album);
    if (album->backCoverShown) {
        RECT client;
        GetClientRect(album->window, &client);
        // In a window 1000 wide, a front cover from 520 to 900 gives a back cover from 100 to 480.
        int w = client.right;
        int l = w - right;
        right = w - left;
        left = l;
    }
    // The right and bottom edges are exclusive.
    return pt.x >= left && pt.x < right && pt.y >= GetCoverTop(album) && pt.y < GetCoverBottom(album);
}

static int CoverText(AlbumRecord* album, POINT pt)
{
    // Only the tab of the cover not on show is tested, as it leads to the other one.
    if (album->frontCoverShown ? IsPointOnBackCoverTab(album, pt) : IsPointOnFrontCoverTab(album, pt))
        return TipString(album->frontCoverShown ? IDS_TIP_TO_BACK_COVER : IDS_TIP_TO_FRONT_COVER, 0);
    if (OnShownCover(album, pt))
        return TipString(IDS_TIP_TURN_PAGE, 1);
    return TipString(IDS_TIP_MOVE_ALBUM, 1);
}

// Goes from the smallest targets to the largest: tabs, text box corners, frame handles, page
// zones, media icons, then the frames themselves. Sets *pictureItem only for a filled picture
// frame.
static int SpreadText(AlbumRecord* album, POINT pt, int* pictureItem)
{
    if (IsPointOnFrontCoverTab(album, pt))
        return TipString(IDS_TIP_TO_FRONT_COVER, 0);
    if (IsPointOnBackCoverTab(album, pt))
        return TipString(IDS_TIP_TO_BACK_COVER, 0);
    int item;
    // A hit outside 1 to 4 ends the search without a tip, so nothing lying beneath is described.
    if (int corner = HitTestTextBoxCorner(album, pt, &item))
        return corner >= 1 && corner <= 4 ? TipString(IDS_TIP_SIZE_TEXT_BOX, 0) : BALLOON_TEXT_NONE;
    if (int handle = HitTestItemHandles(album, pt, &item)) {
        if (handle >= 1 && handle <= 4)
            return TipString(IDS_TIP_SIZE_FRAME, 0);
        if (handle >= HANDLE_ROTATE_FIRST && handle <= HANDLE_ROTATE_LAST)
            return TipString(IDS_TIP_ROTATE_FRAME, 0);
        return BALLOON_TEXT_NONE;
    }
    if (IsPointOnPrevPageZone(album, pt) || IsPointOnNextPageZone(album, pt) || HitTestPageSlider(album, pt))
        return TipString(IDS_TIP_TURN_PAGE, 0);
    // the media buttons lie on the picture: they are asked first
    int icon;
    // An icon without a tip of its own, such as a memo in viewer mode, falls through to the
    // picture below it.
    if (HitTestItemMediaIcon(album, pt, &item, &icon)) {
        if (icon == MEDIA_ICON_SOUND)
            return TipString(IDS_TIP_PLAY_SOUND, 0);
        if (icon == MEDIA_ICON_MEMO && !ProgramState.ViewerMode)
            return TipString(IDS_TIP_EDIT_MEMO, 0);
    }
    int kind;
    item = ItemAtPoint(album, pt, &kind);
    if (item >= 0 && kind == ITEM_HIT_PICTURE) {
        if (IsItemFilled(album, item)) {
            *pictureItem = item;
            return MenuOnly();
        }
        // The hint to drop a picture is for empty frames and is left out in viewer mode, as is the
        // hint to edit a text.
        if (!ProgramState.ViewerMode)
            return TipString(IDS_TIP_DROP_PICTURE, 1);
        return MenuOnly();
    }
    if (item >= 0 && kind == ITEM_HIT_TEXT) {
        if (IsItemFilled(album, item) && !ProgramState.ViewerMode)
            return TipString(IDS_TIP_EDIT_TEXT, 1);
        return MenuOnly();
    }
    // Asked after the frames, because an item can reach beyond the page band and then keeps its
    // own tip.
    if (IsPointOutsidePageBand(album, pt))
        return TipString(IDS_TIP_MOVE_ALBUM, 0);
    return MenuOnly();
}

// *pictureItem is -1 on each path except a filled picture frame, including the early returns.
int GetAlbumTipText(HWND window, POINT client, int* pictureItem)
{
    *pictureItem = -1;
    AlbumRecord* album;
    if (!GetAlbumByWindow(window, &album) || !album->items)
        return BALLOON_TEXT_NONE;
    SetBalloonTipAlbum(album);
    // While a menu is up or a text is being placed, no line is set.
    if (OpenContextMenu || MenuShowing || IsTextEffectPlacing(album))
        return BALLOON_TEXT_DIRECT;
    if (HitTestAlbumWindowEdge(album, client)) {
        // The filtered code from TipString is discarded: the resize tip is returned as direct.
        TipString(IDS_TIP_SIZE_ALBUM, 0);
        return BALLOON_TEXT_DIRECT;
    }
    if (IsPointOnMenuButton(album, client))
        return TipString(IDS_TIP_SYSTEM_MENU, 0);
    // Tested before the covers, so the title band answers the same way on a cover and on a spread.
    if (IsPointAbovePages(album, client))
        return TitleBandText(album);
    if (album->frontCoverShown || album->backCoverShown)
        return CoverText(album, client);
    return SpreadText(album, client, pictureItem);
}
