// The album as one animation: frames gathered from its items, wrapped in an animation block and
// written by COMMON's encoder into a temporary file that an image window then shows.
#include "AlbumAnimation.h"
#include "AlbumAnimationIds.h"
#include "AlbumFolder.h"
#include "AlbumItemKinds.h"
#include "AlbumItemPicture.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include "AlbumStoreHost.h"
#include "AlbumThumbnailBlocks.h"
#include "AlbumThumbnailKinds.h"
#include "FileKinds.h"
#include "ImageWindow.h"
#include "ItemOpening.h"
#include "MessageBoxes.h"
#include "Progress.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "TimerIds.h"
#include "Common.h"
#include "CommonKeyFiles.h"
#include <string.h>

// Counts the frames of the album's usable items, draws each into its own cell of one tall white
// bitmap and wraps that strip into an animation block. SaveAlbumAsAnimation encodes the block into
// a temporary file, opens it in an image window and starts a timer on the album window. The timer
// procedure compares a sum over the items with the last one and has the shown animation rebuilt
// when they differ. The settings in the album record link these steps: they carry the frame size,
// the file path, the timer and the last sum. The counting pass has to run before the drawing pass,
// and both must arrive at the same number of frames.
enum { ANIMATION_HEADER = 48, FIT_SIDE = 256, FRAME_FLAG_ANIMATED = 2, WATCH_PERIOD_MS = 500 };

AnimationSaveOptions* GetAnimationSaveOptions(AlbumRecord* album)
{
    static_assert(sizeof(album->animationStripSettings) == sizeof(AnimationSaveOptions), "layout");
    return (AnimationSaveOptions*)album->animationStripSettings;
}

void ResetAnimationSaveOptions(AlbumRecord* album, int kind)
{
    AnimationSaveOptions* o = GetAnimationSaveOptions(album);
    memset(o, 0, sizeof(*o));
    o->kind = kind;
    o->frameWidth = o->frameHeight = 128;
    o->delay = 250;
    o->repeat = 1;
}

// The block is a 48-byte header, then one 4-byte delay per frame, then the strip's DIB. With 3
// frames the delays lie at 48, 52 and 56 and the DIB starts at 60.
void* MakeAnimationBlock(const void* strip, int w, int h, int n, int delay)
{
    SIZE size;
    // The size sum below holds only for 24-bit rows without a colour table, and the strip must be
    // exactly n frames high.
    if (!strip || w <= 0 || h <= 0 || n <= 0 || !GetDibSize(strip, &size) || size.cx != w ||
        size.cy != h * n || GetDibBitCount(strip) != 24)
        return nullptr;
    const BITMAPINFOHEADER* info = (const BITMAPINFOHEADER*)strip;
    // DIB rows are padded to 4 bytes: a width of 10 needs 30 bytes and takes 32.
    size_t bytes = info->biSize + (size_t)((w * 3 + 3) & ~3) * (size_t)h * n;
    uint8_t* block = (uint8_t*)AllocPtr(ANIMATION_HEADER + 4 * (size_t)n + bytes);
    if (!block)
        return nullptr;
    // Seven letters and the closing zero make the 8 bytes.
    memcpy(block, "MMmulti", 8);
    int32_t words[] = { 0, 0, w, h };
    memcpy(block + 8, words, sizeof(words));
    int32_t count = n;
    memcpy(block + 32, &count, 4);
    for (int i = 0; i < n; i++)
        memcpy(block + ANIMATION_HEADER + 4 * i, &delay, 4);
    memcpy(block + ANIMATION_HEADER + 4 * n, strip, bytes);
    return block;
}

// Both the counting and the drawing pass choose their items with this test, so they agree on which
// items take part. On success path holds the item's file.
static int ItemFileExists(AlbumRecord* album, int i, char* path)
{
    return IsItemFilled(album, i) && GetItemPicturePath(album, i, path) && CheckFileExistence(path) == 1;
}

// Asks DibFromFile for an animation through the flag; if the flag comes back 0, the block is freed
// and the caller gets null, just as for a file that cannot be loaded.
static void* LoadItemAnimation(const char* path)
{
    int animation = 1;
    void* block = DibFromFile(path, &animation, nullptr);
    if (block && !animation)
        FreePtr(&block);
    return block;
}

void GetAverageItemSize(AlbumRecord* album, SIZE* out, int fullSize)
{
    HostSuspendAlbumAnimation();
    long long w = 0, h = 0;
    int n = 0;
    // An album without items skips the loop and ends with the 128 x 128 default.
    for (int i = 0; album->items && i < album->frameCount; i++) {
        char path[MAX_PATH];
        if (!IsItemFilled(album, i) || !GetItemPicturePath(album, i, path))
            continue;
        SIZE s = {};
        int kind = GetFileKind(path);
        int ownKind = kind == FILE_KIND_WEB_LINK || kind == FILE_KIND_CONTROL_BUTTON;
        int decoded = GetKeyDecodedFile(path, 0) > 0;
        // Web links and control buttons use their file's size only with fullSize; otherwise they
        // go on to the thumbnail size below.
        int ok = !(ownKind && !fullSize) && GetImageSize(path, &s) && s.cx > 0 && s.cy > 0;
        // This has to stay after GetImageSize, which still reads the file at path.
        if (decoded)
            DeleteFileA(path);
        // An item with neither a picture size nor a thumbnail size is left out of both the sums
        // and the divisor.
        if (!ok && !GetItemThumbnailSize(album, i, &s))
            continue;
        w += s.cx;
        h += s.cy;
        n++;
    }
    HostResumeAlbumAnimation();
    out->cx = n ? (LONG)(w / n) : 128;
    out->cy = n ? (LONG)(h / n) : 128;
    if (!fullSize && (out->cx > FIT_SIDE || out->cy > FIT_SIDE)) {
        RECT r = { 0, 0, out->cx, out->cy };
        GetJustifyedRect(&r, FIT_SIDE, FIT_SIDE, 0);
        // A very long, thin average can shrink to a side of 0, so each side is kept at 1 or more.
        out->cx = r.right - r.left > 0 ? r.right - r.left : 1;
        out->cy = r.bottom - r.top > 0 ? r.bottom - r.top : 1;
    }
}

// Two still pictures and an animation of 5 frames give 7. The result fixes the strip's height
// before anything is drawn.
static int CountFrames(AlbumRecord* album)
{
    int frames = 0;
    for (int i = 0; album->items && i < album->frameCount; i++) {
        char path[MAX_PATH];
        if (!ItemFileExists(album, i, path))
            continue;
        int n = 1;
        if (GetFrameFlag(&album->items[i], FRAME_FLAG_ANIMATED)) {
            void* animation = LoadItemAnimation(path);
            n = animation ? GetAnimationCount(animation) : 0;
            FreePtr(&animation);
            // An item marked as animated whose file gives no frames loses its mark and counts as
            // one still picture. PutItemFrames then draws it as a still; with the mark left on it
            // would fail and end the whole build.
            if (n <= 0) {
                SetFrameFlag(&album->items[i], FRAME_FLAG_ANIMATED, 0);
                n = 1;
            }
        }
        frames += n;
    }
    return frames;
}

// Draws one frame, resized to the cell, into the next cell; 0 when it cannot be made.
static int PutFrame(HDC dc, void* frame, int w, int h, int* cell)
{
    if (!frame)
        return 0;
    void* sized = GetModifyedDib(frame, w, h, 1, 0);
    if (!sized)
        return 0;
    SIZE s;
    GetDibSize(sized, &s);
    // Centres the picture in its cell. With cells 128 high, a picture 96 high in cell 2 starts at
    // 2 * 128 + 16 = 272.
    DibBlt(dc, (w - s.cx) / 2, *cell * h + (h - s.cy) / 2, s.cx, s.cy, sized, 0, 0);
    FreePtr(&sized);
    (*cell)++;
    return 1;
}

// Draws all frames of one item and moves cell on by one for each. The first frame that cannot be
// made returns 0, which ends the build.
static int PutItemFrames(HDC dc, AlbumRecord* album, int i, const char* path, int w, int h, int* cell)
{
    if (GetFrameFlag(&album->items[i], FRAME_FLAG_ANIMATED)) {
        void* animation = LoadItemAnimation(path);
        int n = animation ? GetAnimationCount(animation) : 0, ok = n > 0;
        for (int k = 0; ok && k < n; k++) {
            void* frame = nullptr;
            ok =
                GetDibFromAnimation(animation, &frame, nullptr, nullptr, 0, k, RGB(255, 255, 255), nullptr) &&
                PutFrame(dc, frame, w, h, cell);
            // Freed on each round, also when PutFrame failed, because PutFrame does not take the
            // frame over.
            FreePtr(&frame);
        }
        FreePtr(&animation);
        return ok;
    }
    // A still item is drawn from its picture when it has a picture kind, else from its thumbnail.
    void* picture = GetItemPictureKind(album, i)
                        ? BuildItemPictureDib(nullptr, album, i, 0, nullptr, nullptr, 1)
                        : GetItemThumbnailDib(album, i);
    int ok = PutFrame(dc, picture, w, h, cell);
    FreePtr(&picture);
    return ok;
}

// With computeSize the items' average size replaces the stored frame size; without it the stored
// size is kept, as the setup dialog needs. Any failure after the suspension still reaches the
// resume at the end.
void* BuildAlbumAnimation(HWND owner, AlbumRecord* album, int computeSize)
{
    if (!album || !album->items)
        return nullptr;
    HostSuspendAlbumAnimation();
    AnimationSaveOptions* o = GetAnimationSaveOptions(album);
    void* block = nullptr;
    int frames = CountFrames(album);
    if (frames > 0) {
        if (computeSize) {
            SIZE size;
            GetAverageItemSize(album, &size, o->kind == 2);
            o->frameWidth = size.cx;
            o->frameHeight = size.cy;
        }
        int w = o->frameWidth > 0 ? o->frameWidth : 128, h = o->frameHeight > 0 ? o->frameHeight : 128;
        // A delay of 4 is written as 10 and one of 9000 as 5000; the stored setting stays as it
        // is.
        int delay = o->delay < 10 ? 10 : o->delay > 5000 ? 5000 : o->delay;
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would
        // give a monochrome strip.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h * frames);
        ReleaseDC(nullptr, screen);
        int ok = dc && bitmap;
        if (ok) {
            HGDIOBJ old = SelectObject(dc, bitmap);
            // White remains visible round pictures smaller than their cell.
            DrawRect(dc, 0, 0, w, h * frames, RGB(255, 255, 255));
            BeginProgress(owner, album->frameCount, 0);
            int cell = 0;
            for (int i = 0; ok && i < album->frameCount; i++) {
                char path[MAX_PATH];
                if (ItemFileExists(album, i, path))
                    ok = PutItemFrames(dc, album, i, path, w, h, &cell);
                StepProgress(i + 1);
            }
            EndProgress();
            // The bitmap leaves the DC before DibFromBitmap reads it and before it is deleted.
            SelectObject(dc, old);
            // If a file came or went between the two passes, the cells no longer match the count,
            // and no block is made rather than one with blank or lost frames.
            if (ok && cell == frames) {
                void* strip = DibFromBitmap(bitmap, nullptr, 24);
                block = MakeAnimationBlock(strip, w, h, frames, delay);
                FreePtr(&strip);
            }
        }
        if (bitmap)
            DeleteObject(bitmap);
        if (dc)
            DeleteDC(dc);
    }
    HostResumeAlbumAnimation();
    return block;
}

int SaveAlbumAsAnimation(HWND owner, AlbumRecord* album)
{
    int usable = 0;
    for (int i = 0; album && album->items && i < album->frameCount; i++)
        usable += IsItemFilled(album, i) ? 1 : 0;
    if (usable < 2) {
        ShowError(owner, IDS_ANIMATION_NEEDS_TWO);
        return 0;
    }
    void* block = BuildAlbumAnimation(owner, album, 1);
    if (!block)
        return 0;
    AnimationSaveOptions* o = GetAnimationSaveOptions(album);
    o->usedWidth = o->frameWidth;
    o->usedHeight = o->frameHeight;
    char path[MAX_PATH], temp[MAX_PATH];
    if (!CreateZelmioTempFileName(ProgramState.TempFolder, path)) {
        FreePtr(&block);
        return 0;
    }
    ChangeFileExtension(path, o->kind == 2 ? "zaj" : "gif");
    lstrcpynA(temp, path, MAX_PATH);
    // The encoder writes to a .tmp name, so the final name appears only once the file is complete.
    ChangeFileExtension(temp, "tmp");
    int saved = SaveAnimationFile(block, temp, o);
    FreePtr(&block);
    if (!saved) {
        DeleteFileA(temp);
        ShowError(owner, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    // MoveFileA does not replace an existing file, so the target is removed first.
    DeleteFileA(path);
    if (!MoveFileA(temp, path)) {
        DeleteFileA(temp);
        return 0;
    }
    lstrcpynA(o->path, path, sizeof(o->path));
    o->fileExists = 1;
    // Tells the timer's first check to take the current sum as its starting value instead of
    // comparing it.
    o->written = 1;
    if (!OpenItemFile(owner, path, -1, -1, 0, 1))
        return 0;
    // Possible only after the file has been opened, since the window is found by its file. The
    // mark is what lets the timer procedure find this window again.
    MarkAlbumAnimationWindow(FindImageWindowOfFile(path), album);
    if (album->window && IsWindow(album->window)) {
        UINT_PTR timer =
            SetTimer(album->window, TIMER_ALBUM_ANIMATION_WATCH, WATCH_PERIOD_MS, AlbumAnimationWatchProc);
        if (!timer) {
            ShowError(owner, IDS_TIMER_CREATE_FAILED);
            return 0;
        }
        o->checkTimer = (int32_t)timer;
        o->albumWord = GetAlbumNumber(album);
    }
    return 1;
}

// Adds up, for each filled item, its name's byte sum times the first 4 bytes of its thumbnail
// times its position among the filled items. Overflow simply wraps, as only equality matters.
uint32_t AlbumItemsStateSum(const AlbumRecord* album)
{
    uint32_t sum = 0, k = 0;
    for (int i = 0; album->items && i < album->frameCount; i++) {
        if (!IsItemFilled((AlbumRecord*)album, i))
            continue;
        // Position makes order count: items "A" and "B" without thumbnails give 65 * 1 + 66 * 2 =
        // 197, and swapped 66 * 1 + 65 * 2 = 196.
        uint32_t name = 0;
        for (const char* p = album->items[i].name; *p; p++)
            name += (uint8_t)*p;
        const void* thumbnail = GetItemThumbnail(album, i);
        uint32_t word = 0;
        if (thumbnail)
            memcpy(&word, thumbnail, 4);
        // counted from 1, so that the first picture counts too; no thumbnail counts as 1
        sum += name * (word ? word : 1) * ++k;
    }
    return sum;
}

// Returns the first window that is marked as a preview and carries this album's number, or null.
static HWND AlbumAnimationWindow(const AlbumRecord* album)
{
    int slot = GetAlbumNumber(album);
    for (int i = 0; i < ImageWindowTable.count; i++)
        if (ImageWindowTable.records[i].animationPreview && ImageWindowTable.records[i].albumSlot == slot)
            return ImageWindowTable.records[i].hwnd;
    return nullptr;
}

static void StopWatching(HWND albumWindow, AnimationSaveOptions* o)
{
    KillTimer(albumWindow, TIMER_ALBUM_ANIMATION_WATCH);
    // Zero tells ReleaseAlbumAnimationFile that there is no timer left to kill.
    o->checkTimer = 0;
}

void CALLBACK AlbumAnimationWatchProc(HWND albumWindow, UINT, UINT_PTR, DWORD)
{
    AlbumRecord* album = nullptr;
    for (int i = 0; i < AlbumTable.count && !album; i++)
        if (AlbumTable.records[i].window == albumWindow)
            album = &AlbumTable.records[i];
    if (!album) {
        KillTimer(albumWindow, TIMER_ALBUM_ANIMATION_WATCH);
        return;
    }
    AnimationSaveOptions* o = GetAnimationSaveOptions(album);
    // While a progress display is active this tick is passed over; the timer keeps running and the
    // next tick looks again.
    if (IsProgressActive())
        return;
    HWND shown = AlbumAnimationWindow(album);
    if (!shown) {
        StopWatching(albumWindow, o);
        return;
    }
    int usable = 0;
    for (int i = 0; album->items && i < album->frameCount; i++)
        usable += IsItemFilled(album, i) ? 1 : 0;
    if (!usable) {
        // With the last item gone there is nothing to show: the watch ends first, then the window
        // is closed.
        StopWatching(albumWindow, o);
        DestroyWindow(shown);
        return;
    }
    uint32_t sum = AlbumItemsStateSum(album);
    if (o->written) {
        o->written = 0;
        o->itemStates = (int32_t)sum;
        return;
    }
    if ((int32_t)sum == o->itemStates)
        return;
    // Stored before the rebuild, so one change leads to one rebuild; later ticks compare with the
    // new sum.
    o->itemStates = (int32_t)sum;
    ImageWindowRecord* record;
    if (!FindImageWindowRecord(shown, &record) || !ShowAlbumAnimation(albumWindow, record, album))
        StopWatching(albumWindow, o);
}
