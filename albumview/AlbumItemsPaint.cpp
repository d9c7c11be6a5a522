// Drawing the items of an open spread: pictures fitted into their frames (transparent ones over
// opaque ones, the first item on top), empty frames, marks, focus frames and text boxes.
#include "AlbumSpreads.h"
#include "AlbumPaintParts.h"
#include "AlbumView.h"
#include "AlbumWindowInternal.h"
#include "PageGeometry.h"
#include "AlbumFolder.h"
#include "AlbumFrameCount.h"
#include "AlbumThumbnailBlocks.h"
#include "AlbumSelection.h"
#include "AlbumStoreHost.h"
#include "PageLayoutLibrary.h"
#include "AlbumItemFiles.h"
#include "ProgramState.h"
#include "AlbumDesignImages.h"
#include "Common.h"
#include "CommonItemFiles.h"
#include "AlbumItemRecord.h"
#include <shellapi.h>
#include <vector>

// Paints the frames of one open spread into a device context that the caller supplies.
// DrawSpreadItems finds the spread's items, asks for each one's transparent colour, then sends
// every item to DrawFilledItem or DrawEmptyFrame and, unless the plain mode forbids it, to
// DrawItemTextBox. Two indexes travel together: n is the item's number in the album, i its slot in
// the spread, and both spreadItemPositions and spreadPictureCache go by slot. The positions are
// only read here, so the spread must be laid out before it is painted. The picture cache outlives
// a paint and belongs to the album record.
enum {
    MEMO_MAX_BYTES = 64 * 1024,
};
static const COLORREF FOCUS_FRAME = RGB(255, 0, 0), SELECTED_FRAME = RGB(255, 128, 255);
static const COLORREF FOCUS_BOX = RGB(0, 128, 0), SELECTED_BOX = RGB(0, 255, 0);
static const COLORREF RESIZE_HANDLE = RGB(0, 0, 255);

// Marks are upright rectangles, so a rotated item gets none. Frames and text boxes both ask here,
// which keeps their marks appearing and vanishing together.
static int SelectionMarksShown(const AlbumRecord* album, int n)
{
    return !album->ndselr && !album->insertionRunning && !album->plainMode && album->items[n].rotation == 0;
}

// The focus item's red frame (with the four resize handles when asked and the layout is free), or
// a selected item's pink one.
static void DrawSelectionMarks(HDC dc, AlbumRecord* album, int n, const RECT* r, int handles)
{
    if (!SelectionMarksShown(album, n))
        return;
    // The focus is tested first: a focus item that is also selected shows red, not pink.
    if (n == album->focusItem) {
        DrawWaku(dc, r->left, r->top, r->right, r->bottom, 2, FOCUS_FRAME);
        if (handles && !album->layoutLock) {
            // Each handle is an 8 by 8 square inside the rectangle's corner: with left 100 and
            // right 200 the left handles cover 100 to 108 and the right ones 192 to 200.
            const int corners[4][2] = { { r->left, r->top }, { r->right - 8, r->top }, { r->left, r->bottom - 8 },
                                        { r->right - 8, r->bottom - 8 } };
            for (const auto& c : corners)
                DrawRect(dc, c[0], c[1], c[0] + 8, c[1] + 8, RESIZE_HANDLE);
        }
    } else if (IsItemSelected(album, n)) {
        DrawWaku(dc, r->left, r->top, r->right, r->bottom, 2, SELECTED_FRAME);
    }
}

// n picks the frame's size and i its position, so the two must name the same item (n is the
// spread's first item plus i).
static RECT FrameRect(AlbumRecord* album, int n, int i)
{
    RECT r;
    r.left = album->spreadItemPositions[i].x;
    r.top = album->spreadItemPositions[i].y;
    r.right = r.left + GetFrameWidth(album, n);
    r.bottom = r.top + GetFrameHeight(album, n);
    return r;
}

// The item's picture for this spread: the cached one, else its thumbnail, else the file itself.
static void* ItemPicture(AlbumRecord* album, int n, int i)
{
    // The returned picture belongs to this cache entry. Callers must not free it, and it lasts
    // only until the entry is refilled or emptied.
    SpreadPictureCacheEntry& entry = album->spreadPictureCache[i];
    void* block = GetItemThumbnail(album, n);
    // The thumbnail's value serves as a version: when the item gets another thumbnail the key
    // differs and the cached picture is made anew. -1 stands for an item without one.
    int key = block ? (int)album->items[n].thumbnail : -1;
    if (entry.picture && entry.itemIndex == n && entry.thumbnailKey == key)
        return entry.picture;
    // The old picture is released before the entry is overwritten, as the entry holds the only
    // pointer to it here.
    FreePtr(&entry.picture);
    void* dib = GetItemThumbnailDib(album, n);
    if (!dib) {
        char path[MAX_PATH];
        if (GetItemPicturePath(album, n, path)) {
            // The frame size goes along as a hint for the decoder; the exact fit is worked out
            // later by DrawFilledItem from the size the picture really has.
            SIZE hint = { GetFrameWidth(album, n), GetFrameHeight(album, n) };
            // the first picture of an animated file, never its animation block
            dib = DibFromFile(path, nullptr, &hint);
        }
    }
    // A failed load is stored too, but as a null picture it can't pass the test above, so loading
    // is tried again at the next paint.
    entry.picture = dib;
    entry.thumbnailKey = key;
    entry.itemIndex = n;
    entry.refineRequest = 1;
    return dib;
}

// (COLORREF)-1 means that the item is drawn opaque. Empty frames and items without a picture path
// get it too, which puts them in the first drawing pass.
static COLORREF ItemKeyColour(AlbumRecord* album, int n)
{
    char path[MAX_PATH];
    if (!IsItemFilled(album, n) || !GetItemPicturePath(album, n, path))
        return (COLORREF)-1;
    return GetTransparentColor(path);
}

static void DrawLossMark(HDC dc, int x, int y)
{
    HBITMAP mark = AlbumDesignImages.lossMark;
    SIZE size;
    if (mark && GetBitmapSize(mark, &size))
        MyBitBlt2(dc, x, y, size.cx, size.cy, mark, 0, 0, 100);
}

static void DrawBorderAndShadow(HDC dc, const AlbumItemRecord* record, const RECT* picture)
{
    if (record->rotation != 0)
        return;
    // The white border is 10 pixels wide at every zoom and lies outside the picture. A picture
    // from 100 to 300 gets a border from 90 to 310, and the shadow is then cast by that larger
    // rectangle.
    int border = GetFrameFlag(record, FRAME_FLAG_WHITEBORDER) ? 10 : 0;
    if (border)
        DrawWaku(dc, picture->left - border, picture->top - border, picture->right + border,
                 picture->bottom + border, border, RGB(255, 255, 255));
    if (GetFrameFlag(record, FRAME_FLAG_SHADOW)) {
        RECT r = *picture;
        InflateRect(&r, border, border);
        DrawRectShadow(dc, 8, 8, &r);
    }
}

static void DrawIconInSlot(HDC dc, HBITMAP icon, int x, int y, int w, int h)
{
    SIZE size;
    if (icon && GetBitmapSize(icon, &size))
        MyBitBlt(dc, x, y, w, h, icon, 0, 0, size.cx, size.cy, 75, RGB(0, 255, 0));
}

// The sound, memo and movie icons along the picture's bottom right, slot 1 the rightmost.
static void DrawMediaIcons(HDC dc, AlbumRecord* album, int n, const RECT* picture)
{
    // Slot positions are computed from the cell size, so nothing can be placed without a cell
    // width.
    if (!album->DspIco || AlbumDesignImages.buttonCell.cx <= 0)
        return;
    int sound = GetFrameFlag(&album->items[n], FRAME_FLAG_SOUND) && ProgramState.SoundAvailable;
    // The path starts empty because the result of GetItemMemoPath isn't looked at; path[0] below
    // tells whether a path came back.
    char path[MAX_PATH] = "";
    GetItemMemoPath(album, n, path);
    // The memo icon is left out when the item's text box is shown.
    int memo = path[0] && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES && !ItemHasTextBox(album, n);
    char picturePath[MAX_PATH];
    int movie = GetItemPicturePath(album, n, picturePath) && IsMovExtension(picturePath);
    int cw = AlbumDesignImages.buttonCell.cx, ch = AlbumDesignImages.buttonCell.cy;
    int ws = picture->right - picture->left, hs = picture->bottom - picture->top;
    int slot = 1;
    // Slots step left by cw - 2, the width of a drawn icon, so neighbours touch. With the
    // picture's right edge at 300 and cw 20, slot 1 starts at 282 and slot 2 at 264.
    auto slotX = [&](int k) { return picture->left + ws - k * cw + 2 * k; };
    int y = picture->top + hs - ch + 2;
    if (sound)
        DrawIconInSlot(dc, AlbumDesignImages.soundIcon, slotX(slot++), y, cw - 2, ch - 2);
    if (memo)
        DrawIconInSlot(dc, AlbumDesignImages.memoIcon, slotX(slot++), y, cw - 2, ch - 2);
    if (movie) {
        SHFILEINFOA info = {};
        // The shell hands over an icon that the caller owns. It is fetched at every paint, so
        // without DestroyIcon each repaint would leak a handle.
        if (SHGetFileInfoA(picturePath, 0, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON) && info.hIcon) {
            DrawIconEx(dc, slotX(slot), y, info.hIcon, cw - 2, ch - 2, 0, nullptr, DI_NORMAL);
            DestroyIcon(info.hIcon);
        }
    }
}

static void DrawFilledItem(HDC dc, AlbumRecord* album, int n, int i, COLORREF key)
{
    RECT frame = FrameRect(album, n, i);
    int fw = frame.right - frame.left, fh = frame.bottom - frame.top;
    void* dib = ItemPicture(album, n, i);
    SIZE size;
    // An unreadable picture leaves a white frame with the loss mark and ends here, without media
    // icons or selection marks. The size test also keeps zero sizes away from the fitting below.
    if (!dib || !GetDibSize(dib, &size) || size.cx <= 0 || size.cy <= 0) {
        DrawRect(dc, frame.left, frame.top, frame.right, frame.bottom, RGB(255, 255, 255));
        DrawLossMark(dc, frame.left, frame.top);
        return;
    }
    // The rectangle starts at 0, 0, so after fitting its right and bottom are the width and height
    // to draw.
    RECT fit = { 0, 0, size.cx, size.cy };
    GetJustifyedRect(&fit, fw, fh, 1);
    int ws = fit.right, hs = fit.bottom;
    // The picture is centred in its frame: one fitted to 200 by 100 in a frame of 200 by 150
    // starts 25 pixels below the frame's top.
    RECT picture = { frame.left + (fw - ws) / 2, frame.top + (fh - hs) / 2, 0, 0 };
    picture.right = picture.left + ws;
    picture.bottom = picture.top + hs;
    // A border or shadow would outline the full rectangle, so pictures with a transparent colour
    // go without. It is drawn before the picture, which then covers whatever reaches inside.
    if (key == (COLORREF)-1)
        DrawBorderAndShadow(dc, &album->items[n], &picture);
    MyDibBlt(dc, picture.left, picture.top, ws, hs, dib, 0, 0, size.cx, size.cy, 100, key, 1);
    char path[MAX_PATH];
    // The file is checked even though a picture was just drawn: that one may come from the cache
    // or a thumbnail while the file itself is gone.
    if (!GetItemPicturePath(album, n, path) || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        DrawLossMark(dc, picture.left, picture.top);
    else if (album->items[n].kind == ITEM_KIND_LINKED && !album->hidelm && AlbumDesignImages.linkMark)
        MyBitBlt2(dc, picture.left, picture.top, AlbumDesignImages.linkMarkSize.cx,
                  AlbumDesignImages.linkMarkSize.cy, AlbumDesignImages.linkMark, 0, 0, 100);
    DrawMediaIcons(dc, album, n, &picture);
    // The marks come last so that neither picture nor icons cover them, and they follow the fitted
    // picture, not the whole frame.
    DrawSelectionMarks(dc, album, n, &picture, 1);
}

// The link mark in an empty frame's corner: a frame a file can be dropped in.
static void DrawLinkMark(HDC dc, const AlbumRecord* album, const RECT* frame)
{
    if (ProgramState.ViewerMode || album->plainMode || album->linkFolder[0] || !AlbumDesignImages.linkMark)
        return;
    MyBitBlt2(dc, frame->left + 1, frame->top + 1, AlbumDesignImages.linkMarkSize.cx,
              AlbumDesignImages.linkMarkSize.cy, AlbumDesignImages.linkMark, 0, 0, 100);
}

static void DrawEmptyFrame(HDC dc, AlbumRecord* album, int n, int i)
{
    RECT frame = FrameRect(album, n, i);
    DrawRect(dc, frame.left, frame.top, frame.right, frame.bottom, RGB(255, 255, 255));
    DrawLinkMark(dc, album, &frame);
    DrawSelectionMarks(dc, album, n, &frame, 0);
    DrawBorderAndShadow(dc, &album->items[n], &frame);
    // Filled items also come through here when plainMode is 1, so the slot may still hold a
    // picture. It is released, and ItemPicture has to load it again once pictures are shown.
    FreePtr(&album->spreadPictureCache[i].picture);
    album->spreadPictureCache[i].thumbnailKey = 0;
    album->spreadPictureCache[i].itemIndex = n;
}

// The memo file's text, without a trailing Ctrl-Z; empty when there is none.
static std::vector<char> ReadMemoText(AlbumRecord* album, int n)
{
    std::vector<char> text;
    char path[MAX_PATH] = "";
    GetItemMemoPath(album, n, path);
    HANDLE file = path[0]
                      ? CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)
                      : INVALID_HANDLE_VALUE;
    if (file != INVALID_HANDLE_VALUE) {
        DWORD size = GetFileSize(file, nullptr), got = 0;
        // A longer file is not cut short: nothing is read and the memo shows as empty.
        if (size != INVALID_FILE_SIZE && size <= MEMO_MAX_BYTES) {
            text.resize(size);
            if (!ReadFile(file, text.data(), size, &got, nullptr))
                got = 0;
            // The buffer shrinks to the bytes really read, so a short or failed read leaves no
            // padding behind the text.
            text.resize(got);
        }
        CloseHandle(file);
    }
    if (!text.empty() && text.back() == 0x1A)
        text.pop_back();
    // The terminating zero is added in every case, so the result is never an empty vector and
    // data() is a valid string.
    text.push_back(0);
    return text;
}

static void DrawRuledPaper(HDC dc, const RECT* box, int pitch, int lines, int vertical)
{
    DrawRect(dc, box->left, box->top, box->right, box->bottom, RGB(255, 255, 255));
    for (int k = 1; k <= lines; k++) {
        if (vertical) {
            // Vertical text runs from right to left, so its rules are counted from the right edge.
            // Rules that would fall outside the box are skipped, which lets the caller pass one
            // line too many.
            int x = box->right - k * pitch;
            if (x > box->left)
                DrawRect(dc, x, box->top, x + 1, box->bottom, RGB(192, 192, 192));
        } else {
            // Horizontal rules sit 2 pixels above the end of their line: with a pitch of 16 they
            // are at 14, 30 and 46 below the top.
            int y = box->top + k * pitch - 2;
            if (y < box->bottom)
                DrawRect(dc, box->left, y, box->right, y + 1, RGB(192, 192, 192));
        }
    }
}

static void DrawItemTextBox(HDC dc, AlbumRecord* album, int n)
{
    if (!ItemHasTextBox(album, n))
        return;
    const AlbumItemRecord& record = album->items[n];
    RECT box;
    // Text box positions are relative to the spread, so its origin is added; frames instead take
    // their place from spreadItemPositions.
    box.left = GetSpreadLeft(album) + GetTextBoxLeft(album, n);
    box.top = GetSpreadTop(album) + GetTextBoxTop(album, n);
    box.right = box.left + GetTextBoxWidth(album, n);
    box.bottom = box.top + GetTextBoxHeight(album, n);
    LOGFONTA font;
    // Zoom and face name are changed in this copy only. Changing the record's font would shrink or
    // grow it again at each paint.
    memcpy(&font, &record.frameSpec.font, sizeof(font));
    if (GetFrameFlag(&record, FRAME_FLAG_TEXTZOOM))
        font.lfHeight = font.lfHeight * album->zoom / 100;
    int vertical = GetFrameFlag(&record, FRAME_FLAG_VERTICAL);
    // A face name beginning with @ selects the variant GDI uses for vertical writing. The name is
    // moved up by one through a second buffer and cut to 30 characters, so @, name and ending zero
    // fit LF_FACESIZE.
    if (vertical && font.lfFaceName[0] != '@') {
        char face[LF_FACESIZE];
        lstrcpynA(face, font.lfFaceName, LF_FACESIZE - 1);
        font.lfFaceName[0] = '@';
        lstrcpynA(font.lfFaceName + 1, face, LF_FACESIZE - 1);
    }
    HFONT handle = CreateFontIndirectA(&font);
    HGDIOBJ old = SelectObject(dc, handle);
    // The line height is measured with the font already selected. The fallback of 12 keeps the
    // divisions below from dividing by zero.
    SIZE eight = { 0, 0 };
    GetTextExtentPoint32A(dc, "8", 1, &eight);
    int pitch = eight.cy > 0 ? eight.cy : 12;
    int span = vertical ? box.right - box.left : box.bottom - box.top;
    // One line more than fits whole, so the last partial strip is ruled too, and at most 49. A
    // span of 200 with pitch 16 gives 12 + 1 = 13.
    int lines = span / pitch < 48 ? span / pitch + 1 : 49;
    if (!GetFrameFlag(&record, FRAME_FLAG_NOTEXTBACK))
        DrawRuledPaper(dc, &box, pitch, lines, vertical);
    if (SelectionMarksShown(album, n) && (n == album->focusItem || IsItemSelected(album, n)))
        DrawWaku(dc, box.left, box.top, box.right, box.bottom, 2, n == album->focusItem ? FOCUS_BOX : SELECTED_BOX);
    if (IsItemFilled(album, n) && !album->plainMode) {
        std::vector<char> text = ReadMemoText(album, n);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, record.frameSpec.textColor);
        if (vertical) {
            DrawMultiLineTextVertical(dc, &box, text.data(), &font, record.frameSpec.textColor, (COLORREF)-1,
                                      1, 0);
        } else {
            RECT r = box;
            // DT_NOPREFIX keeps an & in the memo as written, and DT_EDITCONTROL leaves out a last
            // line that would be only partly visible.
            DrawTextA(dc, text.data(), -1, &r,
                      DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
        }
    }
    // The old font goes back first, since a font must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, old);
    DeleteObject(handle);
}

void DrawSpreadItems(HDC dc, AlbumRecord* album)
{
    int first = GetSpreadFirstItem(album, album->spreadFirstItem);
    int count = CountSpreadItems(album, first);
    if (count <= 0)
        return;
    // Cache slots are numbered within a spread, so after a page turn they describe other items.
    // The whole cache is dropped when the spread's first item changes.
    if (album->spreadCacheKey != first) {
        FreeSpreadBitmapCache(album);
        album->spreadCacheKey = first;
    }
    // The limit bounds the slot number i, which indexes the position and cache arrays.
    if (count > SPREAD_ITEM_MAX)
        count = SPREAD_ITEM_MAX;
    // The colours are found once up front because both passes need them and each lookup works from
    // the picture's path.
    std::vector<COLORREF> keys(count);
    for (int i = 0; i < count; i++)
        keys[i] = ItemKeyColour(album, first + i);
    SetWindowTextA(album->window, album->title);
    // opaque pictures first, transparent ones over them; the spread's first item ends on top
    for (int pass = 0; pass < 2; pass++)
        for (int i = count - 1; i >= 0; i--) {
            // If items 0 and 2 are opaque and 1 is transparent, the order is 2, 0, 1: the first
            // item is topmost only among those of its own pass.
            int n = first + i;
            int transparent = keys[i] != (COLORREF)-1;
            if (transparent != pass)
                continue;
            // With plainMode 1 even filled items appear as empty frames.
            if (IsItemFilled(album, n) && album->plainMode != 1)
                DrawFilledItem(dc, album, n, i, keys[i]);
            else
                DrawEmptyFrame(dc, album, n, i);
            // plainMode 2 drops the text boxes of filled items but keeps those of empty frames.
            if (album->plainMode != 2 || !IsItemFilled(album, n))
                DrawItemTextBox(dc, album, n);
        }
}
