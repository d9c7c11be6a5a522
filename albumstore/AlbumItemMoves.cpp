// Which frame holds which item: exchanging, moving, empty frames, removing, copying into another
// album, packing, and renaming an item's files.
#include "AlbumItemMoves.h"
#include "AlbumLock.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumFrameCount.h"
#include "AlbumIndexFile.h"
#include "AlbumItemFiles.h"
#include "AlbumItemMedia.h"
#include "AlbumSpreads.h"
#include "AlbumStoreHost.h"
#include "FileKinds.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "PageLayoutFile.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Progress.h"
#include "StringIds.h"
#include "PathFolders.h"
#include <shellapi.h>
#include <stdlib.h>
#include <string.h>

// An empty record keeps its layout frame, its explorer cell and its layout flags.
void ClearRecordKeepingFrame(AlbumItemRecord* record)
{
    // The memset wipes the whole record, so what must survive is read first and put back after it.
    // Nothing is freed here: a caller has to release the item's thumbnail beforehand.
    FrameSpec frameSpec = record->frameSpec;
    HWND cell = GetItemExplorerCell(record);
    uint32_t flags = 0;
    GetDefFrameFlags(record, &flags);
    memset(record, 0, sizeof(*record));
    PutDefFrameFlags(record, flags);
    record->frameSpec = frameSpec;
    SetItemExplorerCell(record, cell);
}

namespace {

// Shows the wait cursor for as long as the object lives; the destructor brings the old one back on
// every return path of the function holding it.
struct BusyCursor {
    HCURSOR old;
    BusyCursor() : old(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
    ~BusyCursor() { SetCursor(old); }
};

// Swaps two whole records, including their frames and explorer cells. The thumbnails array runs
// parallel to items, so both must be swapped together or pictures would show under the wrong item.
// ExchangeItems puts back what belongs to the position.
void SwapRecords(AlbumRecord* album, int a, int b)
{
    AlbumItemRecord t = album->items[a];
    album->items[a] = album->items[b];
    album->items[b] = t;
    if (album->thumbnails) {
        void* block = album->thumbnails[a];
        album->thumbnails[a] = album->thumbnails[b];
        album->thumbnails[b] = block;
    }
}

int CopyCompanion(const char* from, const char* to)
{
    // A missing companion counts as success, so 0 means that an existing file could not be copied.
    // An older file at the target is overwritten.
    if (CheckFileExistence(from) != 1)
        return 1;
    if (!CopyFileA(from, to, FALSE))
        return 0;
    SetFileAttributesA(to, FILE_ATTRIBUTE_NORMAL);
    return 1;
}

// A file deleted for the user: into the recycle bin when mode asks for it.
void DeleteUserFile(const char* path, int toBin)
{
    if (!path[0] || CheckFileExistence(path) != 1)
        return;
    // DeleteFileA refuses a read-only file, so the attribute goes first.
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    if (toBin) {
        // SHFileOperationA reads a list of paths closed by two zeros; the zeroed buffer with its
        // spare places supplies the second one.
        char from[MAX_PATH + 2];
        memset(from, 0, sizeof(from));
        lstrcpynA(from, path, MAX_PATH);
        SHFILEOPSTRUCTA op;
        memset(&op, 0, sizeof(op));
        op.wFunc = FO_DELETE;
        op.pFrom = from;
        op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
        // Success is believed when the file is really gone. Otherwise the code falls through to
        // DeleteFileA, so a file the bin does not take is deleted for good.
        if (SHFileOperationA(&op) == 0 && CheckFileExistence(path) != 1)
            return;
    }
    DeleteFileA(path);
}

// Copies item i into the trash album, creating that album or adding a frame when needed. album is
// a pointer to the caller's pointer because appending an album may move the table, and the
// caller's record must then be looked up again.
int CopyToTrash(HWND owner, AlbumRecord** album, int i)
{
    // The number stays valid when the table moves, while the pointer may not.
    int number = GetAlbumNumber(*album);
    AlbumRecord* trash = FindTrashAlbum();
    if (!trash) {
        AlbumRecord model;
        InitAlbumRecord(&model);
        model.coverStyle = 6;
        LoadProgramString(IDS_TRASH_ALBUM_TITLE, model.title, sizeof(model.title));
        if (!AppendNewAlbum(owner, &model))
            return 0;
        *album = GetAlbumRecord(number); // the table may have moved
        // A new album is appended, so it is the last record of the table.
        trash = GetAlbumRecord(AlbumTable.count - 1);
        if (!*album || !trash)
            return 0;
    }
    int loadedHere = 0;
    // No items means that the index is not in memory. loadedHere remembers that it was read here
    // and so has to be written at the end.
    if (!trash->items) {
        if (!ReadAlbumIndex(trash, READ_INDEX_THUMBNAILS))
            return 0;
        loadedHere = 1;
    }
    // The first empty frame is used. When there is none the album grows by one: with 4 filled
    // frames the count becomes 5 and j becomes 4.
    int j = -1;
    for (int k = 0; k < trash->frameCount && j < 0; k++)
        if (!IsItemFilled(trash, k))
            j = k;
    if (j < 0) {
        int count = trash->frameCount;
        if (SetAlbumFrameCount(owner, trash, count + 1, 0) && trash->frameCount > count)
            j = count;
    }
    int ok = j >= 0 && CopyItemToAlbum(owner, *album, i, trash, j);
    // The write stands before ok in the expression, so it runs even after a failed copy. An album
    // that was already loaded is just redrawn.
    if (loadedHere)
        ok = WriteAlbumIndex(trash, 1, 0, 1) && ok;
    else if (trash->window)
        InvalidateRect(trash->window, nullptr, FALSE);
    return ok;
}

} // namespace

// The result points into the album table, so it holds until the table moves. With two matching
// albums the first one wins.
AlbumRecord* FindTrashAlbum(void)
{
    for (int n = 0; n < AlbumTable.count; n++)
        if (IsTrashAlbumRecord(&AlbumTable.records[n]))
            return &AlbumTable.records[n];
    return nullptr;
}

int IsTrashAlbumRecord(const AlbumRecord* album)
{
    // With the option off no album counts as the trash, not even one with the right title.
    if (!album || !ProgramOptions.TrashAbm)
        return 0;
    char title[ALBUM_TITLE_SIZE];
    LoadProgramString(IDS_TRASH_ALBUM_TITLE, title, sizeof(title));
    // The title alone marks the trash album, compared with case, so renaming it makes it an
    // ordinary album. The title[0] test keeps an empty string resource from matching an untitled
    // album.
    return title[0] && lstrcmpA(title, album->title) == 0;
}

// Exchanges the contents of two positions, growing the album when one lies past its end. The items
// array must be loaded. What belongs to the position stays: the explorer cell, and under the
// layout lock also page, frame and text box.
int ExchangeItems(AlbumRecord* album, int a, int b)
{
    if (a == b)
        return 1;
    if (!album->items || a < 0 || b < 0)
        return 0;
    // Exchanging items 2 and 7 needs 8 frames. The count is compared again after growing, as a
    // reported success alone does not prove that the frame is there.
    int needed = (a > b ? a : b) + 1;
    if (needed > album->frameCount &&
        (!SetAlbumFrameCount(album->window, album, needed, 0) || needed > album->frameCount))
        return 0;
    AnimationPause pause;
    // Taken after the growth, which may have replaced the items array. ra and rb stand for
    // positions: after SwapRecords, ra holds what was in b.
    AlbumItemRecord* ra = &album->items[a];
    AlbumItemRecord* rb = &album->items[b];
    HWND cellA = GetItemExplorerCell(ra), cellB = GetItemExplorerCell(rb);
    SwapRecords(album, a, b);
    if (album->layoutLock) {
        // the frames stay where the layout puts them; their contents move
        uint16_t page = ra->frameSpec.page;
        Srect frame = ra->frameSpec.frame, textBox = ra->frameSpec.textBox;
        ra->frameSpec.page = rb->frameSpec.page;
        ra->frameSpec.frame = rb->frameSpec.frame;
        ra->frameSpec.textBox = rb->frameSpec.textBox;
        rb->frameSpec.page = page;
        rb->frameSpec.frame = frame;
        rb->frameSpec.textBox = textBox;
    }
    // The swap carried the cells along with the records; each goes back to its position, since the
    // explorer windows themselves have not moved.
    SetItemExplorerCell(ra, cellA);
    SetItemExplorerCell(rb, cellB);
    return 1;
}

// Moves an item to another position. An empty target, or one past the end, is a plain exchange; a
// filled one makes the items between close up by one place. Equal positions give 0, where
// ExchangeItems gives 1. A failure midway leaves the exchanges already made.
int MoveItemTo(AlbumRecord* album, int from, int to)
{
    BusyCursor cursor;
    if (from == to || !album->items || from < 0 || to < 0 || from >= album->frameCount)
        return 0;
    int filled = to < album->frameCount && IsItemFilled(album, to);
    if (to > from) {
        if (!filled)
            return ExchangeItems(album, from, to);
        // The item is handed on neighbour by neighbour. With A B C D, from 0 to 2: B A C D, then B
        // C A D.
        for (int k = from; k < to; k++)
            if (!ExchangeItems(album, k, k + 1))
                return 0;
    } else {
        if (!filled)
            return ExchangeItems(album, from, to);
        // Position from serves as a store for the item pushed out last. With A B C D, from 3 to 1:
        // A D C B, then A D B C, so the order of the others is kept.
        for (int k = to; k < from; k++)
            if (!ExchangeItems(album, k, from))
                return 0;
    }
    return 1;
}

// Puts item i on another page with its frame centred at a point in window pixels. The record is
// lifted out, its neighbours shift over the gap, and it is set down beside the items of the new
// page.
int MoveItemToPagePoint(AlbumRecord* album, int i, int page, const POINT* point)
{
    if (!album->items || i < 0 || i >= album->frameCount)
        return 0;
    // On the same page nothing happens, and point is not looked at.
    if (album->items[i].frameSpec.page == page)
        return 1;
    AnimationPause pause;
    // The loops below overwrite slot i first, so both the record and its thumbnail block must be
    // held aside.
    AlbumItemRecord saved = album->items[i];
    void* block = album->thumbnails ? album->thumbnails[i] : nullptr;
    int at = i;
    // Going forward, the item stops just before the first item of the wanted page: with pages 1 1
    // 2 3, item 0 sent to page 2 ends at index 1.
    if (page > saved.frameSpec.page) {
        while (at + 1 < album->frameCount && album->items[at + 1].frameSpec.page != page) {
            album->items[at] = album->items[at + 1];
            if (album->thumbnails)
                album->thumbnails[at] = album->thumbnails[at + 1];
            at++;
        }
    } else {
        // Going back, it passes all items of the wanted page too and becomes its first: with pages
        // 1 2 2 3, item 3 sent to page 2 ends at index 1.
        while (at > 0 && album->items[at - 1].frameSpec.page >= page) {
            album->items[at] = album->items[at - 1];
            if (album->thumbnails)
                album->thumbnails[at] = album->thumbnails[at - 1];
            at--;
        }
    }
    RECT spread = { 0, 0, 0, 0 };
    HostGetSpreadRect(album, &spread);
    int x = point->x;
    // In a right-to-left album the horizontal place is mirrored across the client area before it
    // is measured from the spread's left edge.
    if (IsRightToLeft(album) && album->window) {
        RECT client;
        GetClientRect(album->window, &client);
        x = client.right - x;
    }
    // A zoom of zero or less counts as 100, which also keeps the divisions below from dividing by
    // zero.
    int zoom = album->zoom > 0 ? album->zoom : 100;
    // Frames are measured in thousandths of the spread. The factor 100000 is 100 for the zoom
    // percentage times 1000 for that scale: 320 pixels at zoom 200 give 160000, which is then
    // divided by the spread width. Above 21474 pixels the product would overflow an int, hence
    // long long.
    int cx = (int)(((long long)(x - spread.left) * 100000 / zoom) / ALBUM_SPREAD_WIDTH);
    int cy = (int)(((long long)(point->y - spread.top) * 100000 / zoom) / ALBUM_SPREAD_HEIGHT);
    Srect* f = &saved.frameSpec.frame;
    // The shift brings the frame's centre to the point: a frame from 100 to 300 has its centre at
    // 200, so for cx 500 it moves by 300, to 400 and 600. Its size stays.
    int dx = cx - (f->left + f->right) / 2, dy = cy - (f->top + f->bottom) / 2;
    SetSrect(f, f->left + dx, f->top + dy, f->right + dx, f->bottom + dy);
    Srect* t = &saved.frameSpec.textBox;
    // The text box moves by the same amount, so it keeps its place relative to the frame. An empty
    // one stays empty.
    if (!IsSrectEmpty(t))
        SetSrect(t, t->left + dx, t->top + dy, t->right + dx, t->bottom + dy);
    saved.frameSpec.page = (uint16_t)page;
    album->items[at] = saved;
    if (album->thumbnails)
        album->thumbnails[at] = block;
    // The shown spread follows the item to its new page and has to be set before the spread is
    // laid out again.
    album->spreadFirstItem = at;
    album->focusItem = at;
    HostLayoutCurrentSpread(album);
    HostRelayAlbumPages(album);
    return 1;
}

// Makes an empty frame at position at and moves the later contents up by one. A negative at means
// the start of the shown spread, and one past the end appends. Under the layout lock contents move
// through fixed frames; without it a new frame is made and placed on the spread.
int InsertEmptyFrame(HWND owner, AlbumRecord* album, int at)
{
    if (!album->items)
        return 0;
    if (at < 0)
        at = GetSpreadFirstItem(album, album->spreadFirstItem);
    if (at > album->frameCount)
        at = album->frameCount;
    BusyCursor cursor;
    HostStopAlbumThumbnailThread(album);
    int ok = 1;
    if (album->layoutLock) {
        // the frames stay; the contents from at on move up by one
        int count = album->frameCount;
        // An empty last frame is used up instead of adding another, so the album grows when its
        // last frame is filled or when it has no frames.
        if (count == 0 || IsItemFilled(album, count - 1)) {
            if (!SetAlbumFrameCount(owner, album, count + 1, 0) || album->frameCount <= count)
                ok = 0;
        }
        // Exchanging downwards carries the empty last frame to at. With A B C and an empty frame,
        // at 1: A B _ C, then A _ B C. A failed growth skips the loop.
        for (int k = album->frameCount - 1; ok && k > at; k--)
            ExchangeItems(album, k, k - 1);
    } else {
        // The insert point serves once and is then cleared; 0, 0 stands for no point.
        POINT place = album->insertPoint;
        album->insertPoint.x = album->insertPoint.y = 0;
        RECT spread = { 0, 0, 0, 0 };
        HostGetSpreadRect(album, &spread);
        int zoom = album->zoom > 0 ? album->zoom : 100;
        // 500, 500 is the middle of the spread in thousandths. It is used when there is no insert
        // point or when the point lies outside the spread.
        int cx = 500, cy = 500;
        if ((place.x || place.y) && PtInRect(&spread, place)) {
            cx = (int)(((long long)(place.x - spread.left) * 100000 / zoom) / ALBUM_SPREAD_WIDTH);
            cy = (int)(((long long)(place.y - spread.top) * 100000 / zoom) / ALBUM_SPREAD_HEIGHT);
        }
        int count = album->frameCount;
        AnimationPause pause;
        if (!ResizeAlbumItems(album, count + 1))
            return 0;
        int source = at < count ? at : (count > 0 ? count - 1 : -1);
        // The new slot at the end is swapped down to at, which moves each later record and its
        // thumbnail block up by one.
        for (int k = count; k > at; k--)
            SwapRecords(album, k, k - 1);
        AlbumItemRecord* record = &album->items[at];
        // The item formerly at this position now stands at at + 1. Its record is copied so that
        // the new frame takes over its page and settings.
        if (source >= 0) {
            *record = album->items[at + 1 <= count ? at + 1 : at];
            // What identifies the copied item is wiped: the thumbnail, name, kind, medium and time
            // stamp belong to the neighbour. An empty name is also what PackFilledFrames takes as
            // the mark of an empty frame.
            record->thumbnail = THUMB_NONE;
            record->name[0] = 0;
            record->kind = 0;
            memset(record->words, 0, sizeof(record->words));
            record->mediumId = 0;
            record->rotation = 0;
            memset(record->timeStamp, 0, sizeof(record->timeStamp));
            // The cell copied along is the neighbour's; two records must not refer to the same
            // window.
            SetItemExplorerCell(record, nullptr);
        }
        // a 400 x 400 square at the place, moved off the other frames of the spread
        int left = cx - 200, top = cy - 200;
        // A place is refused when the square would lie wholly inside another frame of the page;
        // partial overlap is accepted. Starting at 300, 300 with a frame from 250 to 750, the
        // square moves to 320, 340 and 360, where its far edge of 760 sticks out.
        for (int tries = 0; tries < 100; tries++) {
            int inside = 0;
            for (int k = 0; k < album->frameCount && !inside; k++) {
                const Srect* f = &album->items[k].frameSpec.frame;
                if (k == at || album->items[k].frameSpec.page != record->frameSpec.page)
                    continue;
                inside = left >= f->left && top >= f->top && left + 400 <= f->right && top + 400 <= f->bottom;
            }
            if (!inside)
                break;
            // Past 900 the step turns round, so the square may swing between two places. The
            // hundredth try then puts it back at the starting place.
            int step = (left + 20 > 900 || top + 20 > 900) ? -20 : 20;
            left += step;
            top += step;
            if (tries == 99) {
                left = cx - 200;
                top = cy - 200;
            }
        }
        SetSrect(&record->frameSpec.frame, left, top, left + 400, top + 400);
        SetSrectEmpty(&record->frameSpec.textBox);
        HostFreeSpreadBitmapCache(album);
    }
    HostLayoutCurrentSpread(album);
    if (owner)
        InvalidateRect(owner, nullptr, FALSE);
    return ok;
}

// Under the layout lock a frame keeps its place only when it stands on one of the layout's frames
// (centres within 10000 / window pixels) and no frame of the shown spread is a free layout frame.
static int FrameKeepsLayoutPlace(AlbumRecord* album, int i)
{
    // Checks the frames of the shown spread, which need not be the one that holds item i.
    int first = GetSpreadFirstItem(album, album->spreadFirstItem);
    int end = first + CountSpreadItems(album, first);
    for (int k = first; k < end && k < album->frameCount; k++)
        if (GetFrameFlag(&album->items[k], FRAME_FLAG_LAYOUT))
            return 0;
    Srect* frames = nullptr;
    int count = 0;
    // Without readable layout records the answer is 0, and RemoveFrame then takes the frame out
    // altogether.
    if (!ReadPageLayoutRecords(album, &frames, nullptr, &count))
        return 0;
    int zoom = album->zoom > 0 ? album->zoom : 100;
    int w = (int)(zoom * 640 * 0.01 + 0.5), h = (int)(zoom * 480 * 0.01 + 0.5);
    // Ten window pixels expressed in thousandths of the spread: at zoom 100 the spread is 640 by
    // 480 pixels, giving 15 across and 20 down. At zoom 200 this shrinks to 7 and 10, so the
    // distance on screen stays about the same.
    int tx = w > 0 ? 10000 / w : 0, ty = h > 0 ? 10000 / h : 0;
    const Srect& f = album->items[i].frameSpec.frame;
    int found = 0;
    for (int k = 0; k < count && !found; k++) {
        int dx = (frames[k].left + frames[k].right) / 2 - (f.left + f.right) / 2;
        int dy = (frames[k].top + frames[k].bottom) / 2 - (f.top + f.bottom) / 2;
        found = abs(dx) < tx && abs(dy) < ty;
    }
    FreePtr(&frames);
    return found;
}

// Deletes an item's files and then its frame. Under the layout lock a frame standing on the layout
// stays and the contents close up; otherwise the record is taken out and the album shrinks. An
// album without items or frames counts as done.
int RemoveFrame(HWND owner, AlbumRecord* album, int i)
{
    if (!album->items || album->frameCount <= 0)
        return 1;
    if (i < 0 || i >= album->frameCount)
        return 0;
    // The files go first, so a failure there leaves the frame in place. The removeFrame argument
    // is 0 because DeleteItemFiles would otherwise call back into this function.
    if (IsItemFilled(album, i) && !DeleteItemFiles(owner, album, i, 0, 1))
        return 0;
    AnimationPause pause;
    HostStopAlbumThumbnailThread(album);
    int count = album->frameCount;
    if (album->layoutLock && FrameKeepsLayoutPlace(album, i)) {
        // The emptied record is passed on to the end: from _ B C come B _ C and B C _. The last
        // frame is then cleared, and the frame count stays the same.
        for (int k = i; k < count - 1; k++)
            ExchangeItems(album, k + 1, k);
        HostRemoveFromSelection(album, i, 1);
        FreeItemThumbnail(album, count - 1);
        ClearRecordKeepingFrame(&album->items[count - 1]);
    } else if (count < 2) {
        // An album keeps at least one frame: the item is already gone here, the frame remains, and
        // the result is still 1.
        ShowInformation(owner, IDS_LAST_FRAME_UNDELETABLE);
    } else {
        uint16_t page = album->items[i].frameSpec.page;
        // Must come before the shift, which overwrites the slot and would lose its block.
        FreeItemThumbnail(album, i);
        for (int k = i; k < count - 1; k++) {
            // The shift copies whole records, so the cell of each position is saved and put back.
            HWND cell = GetItemExplorerCell(&album->items[k]);
            album->items[k] = album->items[k + 1];
            if (album->thumbnails)
                album->thumbnails[k] = album->thumbnails[k + 1];
            SetItemExplorerCell(&album->items[k], cell);
        }
        // After the shift the last slot still refers to the same thumbnail as the slot before it.
        // Clearing it leaves the block with one owner before the array is cut.
        album->items[count - 1].thumbnail = THUMB_NONE;
        if (album->thumbnails)
            album->thumbnails[count - 1] = nullptr;
        HostRemoveFromSelection(album, i, 1);
        if (!ResizeAlbumItems(album, count - 1))
            return 0;
        // The last item was removed, so the focus falls back to the new last one.
        if (i >= album->frameCount) {
            album->focusItem = album->frameCount - 1;
            album->spreadFirstItem = GetSpreadFirstItem(album, album->focusItem);
        } else if (album->items[i].frameSpec.page != page) {
            // The next item is on another page, so the view returns to the first item left on the
            // old page. With pages 1 1 2, removing index 1 shows item 0. If the page has no items
            // left, the spread of the focused item is used.
            int first = -1;
            for (int k = 0; k < album->frameCount && first < 0; k++)
                if (album->items[k].frameSpec.page == page)
                    first = k;
            if (first >= 0)
                album->spreadFirstItem = album->focusItem = first;
            else
                album->spreadFirstItem = GetSpreadFirstItem(album, album->focusItem);
        }
        HostRelayAlbumPages(album);
    }
    HostLayoutCurrentSpread(album);
    if (owner)
        InvalidateRect(owner, nullptr, FALSE);
    return 1;
}

// Deletes the files of item i and empties its record, or removes the frame too through
// RemoveFrame. It also works on an album whose index is not loaded: the index is then read here
// and written back before returning.
int DeleteItemFiles(HWND owner, AlbumRecord* album, int i, int removeFrame, int toTrash)
{
    if (!album || GetAlbumNumber(album) < 0)
        return 0;
    int number = GetAlbumNumber(album);
    int loadedHere = 0;
    if (!album->items) {
        if (!ReadAlbumIndex(album, READ_INDEX_THUMBNAILS))
            return 0;
        loadedHere = 1;
    }
    if (i < 0 || i >= album->frameCount) {
        if (loadedHere)
            WriteAlbumIndex(album, 1, 0, 1);
        return 0;
    }
    char picture[MAX_PATH];
    // Windows showing this picture are closed before its file goes.
    if (GetItemPicturePath(album, i, picture))
        HostCloseImageWindowsOfPicture(number, picture);
    if (removeFrame) {
        // RemoveFrame calls back with removeFrame 0 and toTrash 1, so this function's own toTrash
        // has no effect on this path.
        int ok = RemoveFrame(owner, album, i);
        if (loadedHere)
            WriteAlbumIndex(album, 1, 0, 1);
        return ok;
    }
    int ok = 1;
    {
        AnimationPause pause;
        if (IsItemFilled(album, i)) {
            // Items of the trash album itself are not copied again; deleting there is final as far
            // as albums go.
            if (toTrash && ProgramOptions.TrashAbm && !IsTrashAlbumRecord(album)) {
                if (!CopyToTrash(owner, &album, i)) {
                    // the files stay where they are when the trash could not take them
                    album = GetAlbumRecord(number);
                    ShowError(owner, IDS_FILE_WRITE_FAILED);
                    if (album && loadedHere)
                        WriteAlbumIndex(album, 1, 0, 1);
                    return 0;
                }
                // Creating the trash album may have moved the table, so the record is looked up by
                // number before it is used again.
                album = GetAlbumRecord(number);
                if (!album)
                    return 0;
            }
            AlbumItemRecord* record = &album->items[i];
            // A link with no medium, or with medium -1, points to a file kept elsewhere. Such a
            // file is spared unless the option DelLnkOrg is on or the album has its own link
            // folder; the item still leaves the album.
            int plainLink = record->kind == ITEM_KIND_LINKED && (!record->mediumId || record->mediumId == -1);
            if (!plainLink || ProgramOptions.DelLnkOrg || HasLinkFolder(album)) {
                char path[MAX_PATH];
                GetItemSoundPath(album, i, path);
                // A linked item's sound is deleted when its flag is set; for other items the path
                // is tried whatever the flag says, and DeleteUserFile ignores a missing file.
                if (GetFrameFlag(record, FRAME_FLAG_SOUND) || record->kind != ITEM_KIND_LINKED)
                    DeleteUserFile(path, ProgramOptions.TrashFolder);
                GetItemMemoPath(album, i, path);
                DeleteUserFile(path, ProgramOptions.TrashFolder);
                if (GetItemPicturePath(album, i, path)) {
                    if (record->kind == FILE_KIND_WEB_LINK) {
                        char pages[MAX_PATH];
                        // The files a saved web page brought along go for good, not into the bin.
                        // RemoveDirectoryA takes an empty folder, so the files have to go first.
                        if (GetLinkedHtmlFolder(album, path, pages)) {
                            DeleteAllFilesUnderDir(pages);
                            RemoveDirectoryA(pages);
                        }
                    }
                    // A file on a noted medium is deleted when it is not on a CD, its path has a
                    // drive letter, and the volume's serial number equals the item's medium id.
                    // Another disk in the same drive, with a file of the same path, is thus left
                    // alone.
                    if (record->kind == ITEM_KIND_LINKED && record->mediumId && record->mediumId != -1) {
                        if (IsItemOnCdrom(album, i) == 0 && path[1] == ':') {
                            char root[4] = { path[0], ':', '\\', 0 };
                            DWORD serial = 0;
                            if (GetVolumeInformationA(root, nullptr, 0, &serial, nullptr, nullptr, nullptr,
                                                      0) &&
                                (int)serial == record->mediumId)
                                DeleteUserFile(path, ProgramOptions.TrashAbm);
                        }
                    } else {
                        DeleteUserFile(path, ProgramOptions.TrashFolder);
                    }
                }
            }
            // The thumbnail is released before the record is wiped below, because the wipe would
            // lose track of it.
            FreeItemThumbnail(album, i);
            HostRemoveFromSelection(album, i, 0);
        }
        ClearRecordKeepingFrame(&album->items[i]);
    }
    if (loadedHere)
        ok = WriteAlbumIndex(album, 1, 0, 1);
    return ok;
}

// Closes the gaps: filled frames move to the front in their old order and empty ones gather at the
// end.
int PackFilledFrames(AlbumRecord* album)
{
    int loadedHere = 0;
    if (!album->items) {
        if (!ReadAlbumIndex(album, READ_INDEX_THUMBNAILS))
            return 0;
        loadedHere = 1;
    }
    HostStopAlbumThumbnailThread(album);
    int progress = BeginProgress(album->window, album->frameCount, 1);
    for (int i = 0; i < album->frameCount; i++) {
        // Stopping early leaves the album partly packed, but each step is a full exchange, so no
        // item is lost.
        if (progress && IsProgressAborted())
            break;
        if (!album->items[i].name[0]) {
            int j = i + 1;
            // Finds the next filled frame to bring forward. With A _ _ B C: at i = 1 comes A B _ _
            // C, at i = 2 A B C _ _. When none is found, the rest is empty and the work is done.
            while (j < album->frameCount && !album->items[j].name[0])
                j++;
            if (j >= album->frameCount)
                break;
            ExchangeItems(album, j, i);
        }
        if (progress)
            StepProgress(i + 1);
    }
    if (progress)
        EndProgress();
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
    if (ProgramState.BookshelfWindow)
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
    if (loadedHere)
        WriteAlbumIndex(album, 1, 0, 1);
    return 1;
}

// Copies item i of one album to position j of another, with picture, sound, memo and thumbnail.
// The copy is an ordinary item in the target's folder even when the source is linked. A filled
// position j is not overwritten: its contents move up. This function does not write the target's
// index itself.
int CopyItemToAlbum(HWND owner, AlbumRecord* source, int i, AlbumRecord* target, int j)
{
    if (!source || !target || source == target || i < 0 || j < 0)
        return 0;
    int sourceNumber = GetAlbumNumber(source);
    AnimationPause pause;
    if (j >= target->frameCount && (!SetAlbumFrameCount(owner, target, j + 1, 0) || j >= target->frameCount))
        return 0;
    if (!target->items && !ReadAlbumIndex(target, READ_INDEX_THUMBNAILS))
        return 0;
    // Kept apart from the target, because a source index read here is written back at the end.
    int sourceLoadedHere = 0;
    if (!source->items) {
        if (!ReadAlbumIndex(source, READ_INDEX_THUMBNAILS))
            return 0;
        sourceLoadedHere = 1;
    }
    int ok = 0;
    char from[MAX_PATH], to[MAX_PATH];
    // The order matters: the source must be known to have a picture before a frame is opened in
    // the target, and the target path is made last. ok stays 0 when any test fails.
    if (i < source->frameCount && IsItemFilled(source, i) && GetItemPicturePath(source, i, from) &&
        (!IsItemFilled(target, j) || InsertEmptyFrame(owner, target, j)) &&
        MakeItemTargetPath(target, from, to)) {
        AlbumItemRecord* record = &target->items[j];
        // The whole source record is copied over this one, so the target's own frame and cell are
        // kept aside and put back.
        FrameSpec frameSpec = record->frameSpec;
        HWND cell = GetItemExplorerCell(record);
        FreeItemThumbnail(target, j);
        *record = source->items[i];
        record->thumbnail = THUMB_NONE;
        record->frameSpec = frameSpec;
        SetItemExplorerCell(record, cell);
        // Being linked describes where the source lies, not what the copy is, so the kind is taken
        // from the file. For ordinary items the source's kind is carried over.
        record->kind = source->items[i].kind == ITEM_KIND_LINKED || HasLinkFolder(source)
                           ? GetFileKind(from)
                           : source->items[i].kind;
        if (!record->kind)
            record->kind = source->items[i].kind;
        record->mediumId = 0;
        lstrcpynA(record->name, GetFileName(to), ITEM_NAME_SIZE);
        // The block is duplicated, so each album can release its own without touching the other's.
        void* thumbnail = GetPtrCopy(GetItemThumbnail(source, i));
        if (thumbnail)
            SetItemThumbnail(target, j, thumbnail);
        ok = CopyFileA(from, to, TRUE) != 0;
        if (ok) {
            SetFileAttributesA(to, FILE_ATTRIBUTE_NORMAL);
            char sound[MAX_PATH], memo[MAX_PATH], base[MAX_PATH], companion[MAX_PATH];
            GetItemSoundPath(source, i, sound);
            if (sound[0] && CheckFileExistence(sound) == 1) {
                PathWithoutExtension(to, base);
                const char* ext = GetFileExtension(sound);
                // Cutting at MAX_PATH - 8 leaves room for the dot and an extension of up to seven
                // characters.
                lstrcpynA(companion, base, MAX_PATH - 8);
                lstrcatA(companion, ".");
                lstrcatA(companion, ext ? ext : "wav");
                ok = CopyCompanion(sound, companion);
            }
            GetItemMemoPath(source, i, memo);
            if (ok && memo[0]) {
                // The path follows from the target record, which must therefore have its new name
                // by now.
                GetItemMemoPath(target, j, companion);
                ok = companion[0] && CopyCompanion(memo, companion);
            }
            // The time stamp is read from the new file and replaces the one copied with the source
            // record.
            memcpy(record->timeStamp, ImageTimeStr(to), ITEM_TIME_SIZE);
            if (ok)
                MatchPictureLockToAlbum(target, j);
        }
        if (!ok) {
            // a half copy leaves nothing behind in the target
            char path[MAX_PATH];
            // The paths are worked out from the record, so the files must go before it is cleared.
            // The frame itself stays, empty.
            GetItemSoundPath(target, j, path);
            if (path[0])
                DeleteFileA(path);
            GetItemMemoPath(target, j, path);
            if (path[0])
                DeleteFileA(path);
            DeleteFileA(to);
            FreeItemThumbnail(target, j);
            ClearRecordKeepingFrame(record);
        }
    }
    if (sourceLoadedHere) {
        // Growing or filling the target may have moved the album table, so the source is found
        // again by its number.
        source = GetAlbumRecord(sourceNumber);
        if (source)
            WriteAlbumIndex(source, 1, 0, 0);
    }
    return ok;
}

// Renames an item's picture within its folder. When the base name changes, sound and memo are
// renamed with it, as they are found through that name. 1 also stands for a name that is already
// right.
int ChangeItemFileName(HWND owner, AlbumRecord* album, int i, const char* name, int keepExtension)
{
    if (!album || !album->items || i < 0 || i >= album->frameCount || !IsItemFilled(album, i) || !name ||
        !name[0])
        return 0;
    char picture[MAX_PATH];
    if (!GetItemPicturePath(album, i, picture))
        return 0;
    char folder[MAX_PATH];
    lstrcpynA(folder, picture, MAX_PATH);
    // Cuts the path after its last backslash, so folder keeps the backslash and a name can be
    // appended directly.
    GetFileName(folder)[0] = 0;
    if (strlen(folder) + strlen(name) > MAX_PATH - 1) {
        ShowError(owner, IDS_FILE_NAME_TOO_LONG);
        return 0;
    }
    char newName[MAX_PATH];
    lstrcpynA(newName, name, MAX_PATH);
    size_t n = strlen(newName);
    // One closing backslash and then one closing dot are dropped. Windows ignores a dot at the end
    // of a file name, so keeping it would make the record differ from the file.
    if (n && newName[n - 1] == '\\')
        newName[--n] = 0;
    if (n && newName[n - 1] == '.')
        newName[--n] = 0;
    if (keepExtension) {
        const char* ext = GetFileExtension(picture);
        // The picture's own extension replaces or completes the typed one, so the name cannot
        // misstate the format.
        if (ext)
            ChangeFileExtension(newName, ext);
    }
    // the new name stays in the file's own folder
    if (!IsPlainFileName(newName)) {
        ShowError(owner, IDS_RENAME_FAILED);
        return 0;
    }
    char target[MAX_PATH];
    lstrcpynA(target, folder, MAX_PATH);
    // Measured again, since the extension added above may have made the name longer than the one
    // checked first.
    if (strlen(target) + strlen(newName) > MAX_PATH - 1) {
        ShowError(owner, IDS_FILE_NAME_TOO_LONG);
        return 0;
    }
    lstrcatA(target, newName);
    char oldBase[MAX_PATH], newBase[MAX_PATH];
    PathWithoutExtension(picture, oldBase);
    PathWithoutExtension(target, newBase);
    AlbumItemRecord* record = &album->items[i];
    int linked = record->kind == ITEM_KIND_LINKED;
    // Compared without case: a change of case or of extension alone leaves the companions' names
    // valid, and they are handled further down.
    if (lstrcmpiA(oldBase, newBase)) {
        char pattern[MAX_PATH];
        // Any file with the new base name blocks the rename, whatever its extension, since its
        // sound or memo would otherwise be taken for this item's. The cut leaves room for ".*".
        lstrcpynA(pattern, newBase, MAX_PATH - 3);
        lstrcatA(pattern, ".*");
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA(pattern, &found);
        int taken = find != INVALID_HANDLE_VALUE;
        if (CheckFileExistence(newBase) == 1)
            taken = 1;
        if (find != INVALID_HANDLE_VALUE)
            FindClose(find);
        char sound[MAX_PATH];
        // Looked up before anything is renamed, while the old base name still leads to the sound.
        int hadSound = FindSoundFile(oldBase, sound);
        // The picture goes first; when it fails, the companions and the record are still
        // unchanged.
        if (taken || !MoveFileA(picture, target)) {
            ShowError(owner, IDS_RENAME_FAILED);
            return 0;
        }
        // A linked item needs the full path, an ordinary one the name within the album folder.
        lstrcpynA(record->name, linked ? target : GetFileName(target), ITEM_NAME_SIZE);
        if (hadSound) {
            char to[MAX_PATH];
            const char* ext = GetFileExtension(sound);
            lstrcpynA(to, newBase, MAX_PATH - 8);
            lstrcatA(to, ".");
            lstrcatA(to, ext ? ext : "wav");
            // The results for sound and memo are not checked: the picture already has its new
            // name, and many items have no memo to move.
            MoveFileA(sound, to);
        }
        char memoFrom[MAX_PATH], memoTo[MAX_PATH];
        lstrcpynA(memoFrom, oldBase, MAX_PATH - 4);
        lstrcatA(memoFrom, ".txt");
        lstrcpynA(memoTo, newBase, MAX_PATH - 4);
        lstrcatA(memoTo, ".txt");
        MoveFileA(memoFrom, memoTo);
        return 1;
    }
    if (!lstrcmpA(picture, target))
        return 1;
    // Here the names differ in case or extension alone. MoveFileA fails when another file has the
    // target name, as when a.jpg should become a.png beside an existing a.png.
    if (!MoveFileA(picture, target)) {
        ShowError(owner, IDS_RENAME_FAILED);
        return 0;
    }
    lstrcpynA(record->name, linked ? target : GetFileName(target), ITEM_NAME_SIZE);
    return 1;
}
