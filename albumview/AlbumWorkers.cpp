// The two kinds of album worker: the one animation thread that plays animated items of every open
// spread, and each album window's thumbnail worker that remakes thumbnails of the shown spread
// whose size no longer matches their frame.
#include "AlbumWorkers.h"
#include "AlbumWindowInternal.h"
#include "AlbumSpreads.h"
#include "AlbumFolder.h"
#include "AlbumItemKinds.h"
#include "AlbumThumbnailKinds.h"
#include "PageGeometry.h"
#include "Common.h"
#include "ProgramOptions.h"
#include "ProgramState.h"

MyThreadRecord AlbumAnimationRecord;

// The animation thread's place: the album to visit next and the item of the pass under way.
static struct {
    int cursor;
    int active; // a pass over one album's spread is under way
    int item;   // next item of the pass
    int page;
} AnimationPass;

static void SleepUnlocked(MyThreadRecord* record, DWORD ms)
{
    LeaveCriticalSection(&record->lock);
    Sleep(ms);
    EnterCriticalSection(&record->lock);
}

static int ShowsSpread(const AlbumRecord* album)
{
    return album->window && IsWindow(album->window) && album->items && !album->frontCoverShown &&
           !album->backCoverShown && album->spreadPictureCache;
}

static void EndAnimationPass(MyThreadRecord* record)
{
    AnimationPass.active = 0;
    AnimationPass.cursor++;
    SleepUnlocked(record, 10);
}

// The item's picture rectangle inside its frame on the window, as the painter places it.
static int AnimatedItemRect(AlbumRecord* album, int item, const void* animation, RECT* out)
{
    int i = item - GetSpreadFirstItem(album, album->spreadFirstItem);
    SIZE size;
    if (i < 0 || i >= SPREAD_ITEM_MAX || !GetAnimationSize(animation, &size) || size.cx <= 0 || size.cy <= 0)
        return 0;
    int fw = GetFrameWidth(album, item), fh = GetFrameHeight(album, item);
    RECT fit = { 0, 0, size.cx, size.cy };
    if (fw <= 0 || fh <= 0 || !GetJustifyedRect(&fit, fw, fh, 1))
        return 0;
    out->left = album->spreadItemPositions[i].x + (fw - fit.right) / 2;
    out->top = album->spreadItemPositions[i].y + (fh - fit.bottom) / 2;
    out->right = out->left + fit.right;
    out->bottom = out->top + fit.bottom;
    return 1;
}

int PlayItemAnimationOnce(MyThreadRecord* record, AlbumRecord* album, int item)
{
    void* animation = GetItemThumbnail(album, item);
    RECT target;
    if (!IsThisAnimation(animation) || !IsItTheTimeToRedrawAnimation(animation) ||
        !AnimatedItemRect(album, item, animation, &target))
        return 1;
    void* frame = nullptr;
    if (!GetDibFromAnimation(animation, &frame, nullptr, nullptr, 0, -1, RGB(255, 255, 255), nullptr) || !frame)
        return 1;
    SIZE size;
    HDC dc = GetDibSize(frame, &size) ? GetDC(album->window) : nullptr;
    if (dc) {
        album->animationDrawing = 1;
        IntersectClipRect(dc, GetSpreadLeft(album) + 1, GetSpreadTop(album), GetSpreadRight(album) - 1,
                          GetSpreadBottom(album));
        SetStretchBltMode(dc, COLORONCOLOR);
        MyDibBlt(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, frame, 0, 0,
                 size.cx, size.cy, 100, (COLORREF)-1, 0);
        ReleaseDC(album->window, dc);
        album->animationDrawing = 0;
    }
    FreePtr(&frame);
    return record->stop || record->pause > 0 ? 0 : 1;
}

// One step per call, entered and left with the record's section held: find the album to visit,
// or play one item of its spread.
int AlbumAnimationThread(MyThreadRecord* record)
{
    if (!AnimationPass.active) {
        if (AlbumTable.count <= 0) {
            SleepUnlocked(record, 10);
            return 1;
        }
        int n = AnimationPass.cursor;
        while (n < AlbumTable.count && !ShowsSpread(&AlbumTable.records[n]))
            n++;
        if (n >= AlbumTable.count) {
            AnimationPass.cursor = 0;
            SleepUnlocked(record, 10);
            return 1;
        }
        AlbumRecord* album = &AlbumTable.records[n];
        int s = GetSpreadFirstItem(album, album->spreadFirstItem);
        if (s < 0 || s >= album->frameCount) {
            AnimationPass.cursor = n + 1;
            SleepUnlocked(record, 10);
            return 1;
        }
        AnimationPass.cursor = n;
        AnimationPass.item = s;
        AnimationPass.page = album->items[s].frameSpec.page;
        AnimationPass.active = 1;
        return 1;
    }
    SleepUnlocked(record, 1);
    if (record->stop || record->pause > 0) {
        EndAnimationPass(record);
        return 1;
    }
    int n = AnimationPass.cursor, i = AnimationPass.item;
    AlbumRecord* album = n < AlbumTable.count ? &AlbumTable.records[n] : nullptr;
    if (!album || !ShowsSpread(album) || IsIconic(album->window) || i >= album->frameCount ||
        album->items[i].frameSpec.page != AnimationPass.page || ProgramState.DragOutRunning) {
        EndAnimationPass(record);
        return 1;
    }
    if (IsItemFilled(album, i) && GetFrameFlag(&album->items[i], FRAME_FLAG_ANIMATION) &&
        IsThisAnimation(GetItemThumbnail(album, i)) && !PlayItemAnimationOnce(record, album, i)) {
        EndAnimationPass(record);
        return 1;
    }
    AnimationPass.item = i + 1;
    return 1;
}

void SuspendAlbumAnimation(void)
{
    SuspendMyThread(&AlbumAnimationRecord);
}

void ResumeAlbumAnimation(void)
{
    ResumeMyThread(&AlbumAnimationRecord);
}

int StartAlbumAnimationThread(void)
{
    if (AlbumAnimationRecord.thread)
        return 1;
    AnimationPass.active = 0;
    AnimationPass.cursor = 0;
    return CreateMyThread(&AlbumAnimationRecord, AlbumAnimationThread);
}

void EndAlbumAnimationThread(void)
{
    // pauses held by callers outlive the thread
    LONG held = AlbumAnimationRecord.pause;
    KillMyThread(&AlbumAnimationRecord);
    AlbumAnimationRecord.pause = held;
}

int StopAlbumThumbnailThread(AlbumRecord* album)
{
    if (!album)
        return 0;
    KillMyThread(&album->thumbnailWorker.thread);
    int killed = 0;
    if (album->thumbnailTimer) {
        killed = album->window && KillTimer(album->window, TIMER_ALBUM_THUMBNAILS);
        album->thumbnailTimer = 0;
    }
    return killed;
}

// The album the worker serves, when it still shows a spread the worker may work on.
static AlbumRecord* WorkerAlbum(AlbumThumbnailWorker* worker)
{
    AlbumRecord* album = GetAlbumRecord(worker->albumNumber);
    if (!album || &album->thumbnailWorker != worker || !ShowsSpread(album) || IsIconic(album->window) ||
        ProgramState.DragOutRunning)
        return nullptr;
    int first = album->spreadPictureCache[0].itemIndex;
    return first >= 0 && first < album->frameCount ? album : nullptr;
}

// The size the frame shows item i's picture at; 0 when it is no picture file that exists.
static int ShownPictureWidth(AlbumRecord* album, int i, char* path)
{
    SIZE real;
    RECT frame;
    if (!GetItemPicturePath(album, i, path) || CheckFileExistence(path) != 1 || !GetImageSize(path, &real) ||
        !GetItemFramePixelRect(album, i, &frame))
        return 0;
    RECT fit = { 0, 0, real.cx, real.cy };
    if (!GetJustifyedRect(&fit, frame.right - frame.left, frame.bottom - frame.top, 1))
        return 0;
    return fit.right - fit.left;
}

// Remakes the thumbnail of cache entry k when its width is 3 percent or more off; 1 remade.
static int RefineCacheEntry(AlbumRecord* album, int k)
{
    SpreadPictureCacheEntry& entry = album->spreadPictureCache[k];
    int n = entry.itemIndex;
    SIZE thumb;
    char path[MAX_PATH];
    void* block = GetItemThumbnail(album, n);
    if (!IsItemFilled(album, n) || !block || IsNullThumbnail(block) || IsNonPictureItem(album, n) ||
        !GetItemThumbnailSize(album, n, &thumb) || thumb.cx * thumb.cy == 0)
        return 0;
    int shown = ShownPictureWidth(album, n, path);
    if (shown <= 0 || (shown > thumb.cx ? shown - thumb.cx : thumb.cx - shown) * 100 / thumb.cx < 3)
        return 0;
    FrameSpec kept = album->items[n].frameSpec;
    int lock = album->layoutLock;
    album->layoutLock = 1; // the worker never moves frames
    int animated = 0;
    void* fresh = MakeItemThumbnail(album->window, album, n, path, nullptr, &animated);
    album->layoutLock = lock;
    album->items[n].frameSpec = kept;
    if (!fresh)
        return 0;
    FreeItemThumbnail(album, n);
    SetItemThumbnail(album, n, fresh);
    SetFrameFlag(&album->items[n], FRAME_FLAG_ANIMATION, animated);
    FreePtr(&entry.picture);
    entry.picture = GetItemThumbnailPicture(album, n, 0);
    entry.thumbnailKey = (int)album->items[n].thumbnail;
    entry.refineRequest = 0;
    return 1;
}

// Entered with the worker's section held; one pass over the cache, then the thread ends.
int ThumbnailThreadProc(MyThreadRecord* record)
{
    AlbumThumbnailWorker* worker = (AlbumThumbnailWorker*)record;
    AlbumRecord* album = WorkerAlbum(worker);
    if (!album)
        return 0;
    HWND noted = nullptr;
    int page = album->items[album->spreadPictureCache[0].itemIndex].frameSpec.page;
    for (int k = 0; k < ALBUM_SPREAD_CACHE_ENTRIES && !record->stop; k++) {
        album = WorkerAlbum(worker);
        if (!album)
            break;
        SpreadPictureCacheEntry& entry = album->spreadPictureCache[k];
        if (entry.itemIndex < 0 || entry.itemIndex >= album->frameCount ||
            album->items[entry.itemIndex].frameSpec.page != page)
            break;
        if (!entry.refineRequest)
            continue;
        if (!RefineCacheEntry(album, k)) {
            entry.refineRequest = 0;
            continue;
        }
        noted = album->window;
        SleepUnlocked(record, 10);
        while (record->pause > 0 && !record->stop) {
            InterlockedExchange(&record->idle, 1);
            SleepUnlocked(record, 10);
        }
        InterlockedExchange(&record->idle, 0);
    }
    if (noted && IsWindow(noted))
        InvalidateRect(noted, nullptr, FALSE);
    return 0;
}

int StartAlbumThumbnailThread(AlbumRecord* album)
{
    if (!album || album->insertionRunning || ProgramState.ExplorerMode || !ShowsSpread(album))
        return 0;
    // a worker that finished its pass still holds its handle
    KillMyThread(&album->thumbnailWorker.thread);
    album->thumbnailWorker.albumNumber = GetAlbumNumber(album);
    return CreateMyThread(&album->thumbnailWorker.thread, ThumbnailThreadProc);
}
