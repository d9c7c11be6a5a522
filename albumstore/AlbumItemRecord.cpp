// Frame records of an album: filled frames, text boxes, thumbnail blocks beside the item array.
#include "AlbumRecord.h"
#include <string.h>

// The record's 32-bit word stands for the block; on i686 it is the block's address itself.
static uint32_t ThumbnailToken(const void* block)
{
    // On a 64-bit target only the low half of the address is kept. If that half is 0 or 1 it would
    // read as no thumbnail or not loaded, so 2 takes its place: 0x100000001 gives 1 and is stored
    // as 2.
    uint32_t token = (uint32_t)(uintptr_t)block;
    return token > THUMB_NOT_LOADED ? token : 2;
}

static int ItemInRange(const AlbumRecord* album, int i)
{
    return album && album->items && i >= 0 && i < album->frameCount;
}

// A thumbnail that was not loaded still counts as filled; only THUMB_NONE marks an empty frame.
int IsItemFilled(const AlbumRecord* album, int i)
{
    if (!ItemInRange(album, i) || GetAlbumNumber(album) < 0)
        return 0;
    return album->items[i].thumbnail != THUMB_NONE;
}

// The box must touch the page range 0 to 1000 on both axes. One lying wholly outside, as
// ToggleItemTextBox leaves it, counts as no text box.
int RecordHasTextBox(const AlbumItemRecord* record)
{
    const Srect* box = &record->frameSpec.textBox;
    return !IsSrectEmpty(box) && box->left <= 1000 && box->top <= 1000 && box->right >= 0 && box->bottom >= 0;
}

int ItemHasTextBox(const AlbumRecord* album, int i)
{
    return ItemInRange(album, i) && RecordHasTextBox(&album->items[i]);
}

// Hides or shows the box without losing its place. ~ turns 300 into -301 and back into 300, so a
// second call restores it, while the negative right edge makes RecordHasTextBox answer 0.
void ToggleItemTextBox(Srect* box)
{
    SetSrect(box, ~box->left, ~box->top, ~box->right, ~box->bottom);
}

static int16_t Add16(int16_t a, int b)
{
    return (int16_t)(a + b);
}

// Tries right, left, below and above the frame for a box 200 deep at a gap of 32, taking a side
// only if more than 100 of it stays on the page. With L 100, R 900 and B 500 both sides fail (1032
// and -32), but 632 fits, so the box runs from 532 to 732. After that, any side with space left
// takes a box touching the frame. A frame filling the page leaves the box unchanged.
void SetDefaultItemTextBox(AlbumItemRecord* record)
{
    const Srect f = record->frameSpec.frame;
    Srect* box = &record->frameSpec.textBox;
    const int16_t L = f.left, T = f.top, R = f.right, B = f.bottom;
    if (Add16(R, 132) < 1000)
        SetSrect(box, Add16(R, 32), T, Add16(R, 232), B);
    else if (Add16(L, -132) > 0)
        SetSrect(box, Add16(L, -232), T, Add16(L, -32), B);
    else if (Add16(B, 132) < 1000)
        SetSrect(box, L, Add16(B, 32), R, Add16(B, 232));
    else if (Add16(T, -132) > 0)
        SetSrect(box, L, Add16(T, -232), R, Add16(T, -32));
    else if (R < 1000)
        SetSrect(box, R, T, Add16(R, 200), B);
    else if (L > 0)
        SetSrect(box, Add16(L, -200), T, L, B);
    else if (B < 1000)
        SetSrect(box, L, B, R, Add16(B, 200));
    else if (T > 0)
        SetSrect(box, L, Add16(T, -200), R, T);
}

void* GetItemThumbnail(const AlbumRecord* album, int i)
{
    if (!ItemInRange(album, i) || !album->thumbnails)
        return nullptr;
    uint32_t word = album->items[i].thumbnail;
    void* block = album->thumbnails[i];
    // Word and block must agree, so a slot where only one of the two was changed yields null.
    if (word <= THUMB_NOT_LOADED || !block || ThumbnailToken(block) != word)
        return nullptr;
    return block;
}

void SetItemThumbnail(AlbumRecord* album, int i, void* block)
{
    if (!ItemInRange(album, i) || !album->thumbnails)
        return;
    album->thumbnails[i] = block;
    album->items[i].thumbnail = block ? ThumbnailToken(block) : (uint32_t)THUMB_NONE;
}

// The item stays filled while GetItemThumbnail returns null for it. A block still held in the slot
// must be freed beforehand, as its pointer is overwritten.
void SetItemThumbnailNotLoaded(AlbumRecord* album, int i)
{
    if (!ItemInRange(album, i) || !album->thumbnails)
        return;
    album->thumbnails[i] = nullptr;
    album->items[i].thumbnail = THUMB_NOT_LOADED;
}

// The frame counts as empty afterwards, since IsItemFilled reads the same word.
void FreeItemThumbnail(AlbumRecord* album, int i)
{
    void* block = GetItemThumbnail(album, i);
    FreePtr(&block);
    SetItemThumbnail(album, i, nullptr);
}

HWND GetItemExplorerCell(const AlbumItemRecord* record)
{
    // window handles keep their meaning in 32 bits on both targets
    return (HWND)(intptr_t)(int32_t)record->explorerCell;
}

void SetItemExplorerCell(AlbumItemRecord* record, HWND cell)
{
    record->explorerCell = (uint32_t)(uintptr_t)cell;
}

int ResizeAlbumItems(AlbumRecord* album, int count)
{
    if (count < 0)
        return 0;
    // With no items loaded nothing is kept, even if frameCount is already set, so all the records
    // are cleared below.
    int old = album->items ? album->frameCount : 0;
    void** thumbs = (void**)ReAllocPtr2(album->thumbnails, (size_t)count * sizeof(void*), 0x10000);
    if (!thumbs)
        return 0;
    // Stored at once, because the old array may be gone even if resizing the items fails next.
    album->thumbnails = thumbs;
    AlbumItemRecord* items = (AlbumItemRecord*)ReAllocPtr2(
        album->items, (size_t)count * sizeof(AlbumItemRecord), ALBUM_ITEMS_STEP);
    if (!items)
        return 0;
    album->items = items;
    if (count > old) {
        memset(items + old, 0, (size_t)(count - old) * sizeof(AlbumItemRecord));
        memset(thumbs + old, 0, (size_t)(count - old) * sizeof(void*));
    }
    album->frameCount = count;
    return 1;
}

// Both arrays must move together, or the words no longer match their blocks. The indexes are not
// checked. Slots left behind keep their old contents: moving 3 records from 5 to 6 leaves the old
// record in 5 as well, and the caller must overwrite or clear it before anything frees that block
// twice.
void MoveAlbumItems(AlbumRecord* album, int to, int from, int count)
{
    if (count <= 0 || to == from)
        return;
    memmove(album->items + to, album->items + from, (size_t)count * sizeof(AlbumItemRecord));
    memmove(album->thumbnails + to, album->thumbnails + from, (size_t)count * sizeof(void*));
}

void FreeAlbumItems(AlbumRecord* album)
{
    if (album->items && album->thumbnails)
        for (int i = 0; i < album->frameCount; i++) {
            void* block = GetItemThumbnail(album, i);
            FreePtr(&block);
        }
    FreePtr(&album->items);
    FreePtr(&album->thumbnails);
    album->itemsWithoutThumbnails = 0;
}
