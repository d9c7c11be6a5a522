// What lies under a point of the album window: edge zones, buttons, turn corners, cover tabs, the
// slider, the trash, item handles and items. Pure over the album's view state and page geometry.
#pragma once
#include <windows.h>

struct AlbumRecord;

enum {
    ITEM_HIT_NONE = 0,
    ITEM_HIT_PICTURE = 1, // the picture or the empty frame
    ITEM_HIT_TEXT = 2,    // the text box
    SLIDER_HIT_THUMB = 1,
    SLIDER_HIT_LOW = 100,  // the bar on the side of the lower page numbers
    SLIDER_HIT_HIGH = 101, // the bar on the side of the higher ones
    MEDIA_ICON_SOUND = 0,
    MEDIA_ICON_MEMO = 2,
    HANDLE_ROTATE_FIRST = 10,
    HANDLE_ROTATE_LAST = 17,
    HIT_BAND = 8, // handle squares and window edge bands
};

// 1..4 corners (top-left, top-right, bottom-left, bottom-right), 5..8 edges (top, left, bottom, right).
int HitTestAlbumWindowEdge(const AlbumRecord* album, POINT pt);
int IsPointOnMenuButton(const AlbumRecord* album, POINT pt);
int IsPointOnPrevPageZone(const AlbumRecord* album, POINT pt);
int IsPointOnNextPageZone(const AlbumRecord* album, POINT pt);
int IsPointOnFrontCoverTab(const AlbumRecord* album, POINT pt);
int IsPointOnBackCoverTab(const AlbumRecord* album, POINT pt);
int IsPointOutsidePageBand(const AlbumRecord* album, POINT pt);
int IsPointAbovePages(const AlbumRecord* album, POINT pt);
int HitTestPageSlider(const AlbumRecord* album, POINT pt);
int IsPointOnTrash(const AlbumRecord* album, POINT pt);
int HitTestItemHandles(AlbumRecord* album, POINT pt, int* item);
int HitTestTextBoxCorner(AlbumRecord* album, POINT pt, int* item);
int ItemAtPoint(AlbumRecord* album, POINT pt, int* kind);
// The shown spread's frame whose whole rectangle holds the point (the topmost), -1 none: where a
// drop lands, whatever the frame shows.
int FrameAtPoint(AlbumRecord* album, POINT pt);
int HitTestItemMediaIcon(AlbumRecord* album, POINT pt, int* item, int* icon);
int HitTestLinkMark(AlbumRecord* album, POINT pt);
int GetPageAtPoint(const AlbumRecord* album, POINT pt);

// The curl corner picture's size at the album's zoom.
SIZE GetAlbumCurlSize(const AlbumRecord* album);
// The slider thumb's place as drawn: x unmirrored, y its top.
POINT GetSliderThumbPlace(const AlbumRecord* album);
// Item n's picture as shown in its frame (window pixels); empty for an empty frame or a missing picture.
int GetShownPictureRect(AlbumRecord* album, int n, RECT* out);
// The window rectangle of item n of the current spread: its frame, or with withPicture its shown picture.
int GetItemRect(AlbumRecord* album, int n, RECT* out, int withPicture);
// Whether the album is open on a spread and may have its frames edited with the mouse.
int AlbumFramesEditable(const AlbumRecord* album);
