// What a thumbnail block holds, making thumbnails by the album's encoding, and drawing from them.
#include "AlbumThumbnailKinds.h"
#include "AlbumThumbnailBlocks.h"
#include "AlbumThumbnailWorkers.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemKinds.h"
#include "AlbumStoreHost.h"
#include "PageLayoutFile.h"
#include "Common.h"
#include "CommonPictureBlocks.h"
#include "ProgramOptions.h"
#include "Progress.h"
#include <string.h>

// Recognises what a thumbnail block holds from its bytes alone, makes new blocks and turns stored
// ones back into DIBs. Making runs from the picture file through fitting to the item's frame and
// rotation to EncodeByType, which picks the format from the album's ThumbType. Drawing goes the
// other way: GetThumbnailKind chooses between decoding, copying, taking one animation picture, or
// loading the file itself for the null mark. DIBs returned for drawing are new blocks that the
// caller frees, while the stored block stays with the item.
const char NullThumbnailMark[NULL_THUMBNAIL_SIZE + 1] = "zelmionullthumb";

// The length is tested before the bytes, so a shorter block is not read past its end. The mark's
// closing zero is not among the 15 bytes compared.
int IsNullThumbnail(const void* block)
{
    return block && GetPtrLen(block) >= NULL_THUMBNAIL_SIZE &&
           memcmp(block, NullThumbnailMark, NULL_THUMBNAIL_SIZE) == 0;
}

int IsIntactPackedDib(const void* block)
{
    size_t total = block ? GetPtrLen(block) : 0;
    if (total < sizeof(BITMAPINFOHEADER))
        return 0;
    BITMAPINFOHEADER h;
    memcpy(&h, block, sizeof(h));
    if (h.biSize != sizeof(h) || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN ||
        h.biPlanes != 1 || (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS))
        return 0;
    int bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return 0;
    // A colour count of 0 means the full palette: 256 entries at 8 bits, none above 8 bits.
    // Bit-field DIBs count three 4-byte masks instead.
    unsigned long long colours = h.biClrUsed ? h.biClrUsed : (bits <= 8 ? 1u << bits : 0);
    if (colours > 256)
        return 0;
    if (h.biCompression == BI_BITFIELDS)
        colours = 3;
    unsigned long long height = h.biHeight < 0 ? -(long long)h.biHeight : h.biHeight;
    // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, so (120 + 31) / 32 * 4 = 16
    // bytes. The 64-bit arithmetic keeps huge header sizes from wrapping round and passing the
    // test.
    unsigned long long stride = (((unsigned long long)h.biWidth * bits + 31) / 32) * 4;
    return sizeof(h) + colours * 4 + stride * height <= total;
}

// The signatures come first and the structural DIB test last, as the fallback. A block that passes
// none of them counts as no thumbnail, so callers need no separate check for damage.
int GetThumbnailKind(const void* block)
{
    if (!block || GetPtrLen(block) == 0)
        return THUMBNAIL_KIND_NONE;
    if (IsJfifThumbnail(block))
        return THUMBNAIL_KIND_JFIF;
    if (IsJ2kThumbnail(block))
        return THUMBNAIL_KIND_J2K;
    if (IsNullThumbnail(block))
        return THUMBNAIL_KIND_NULL_MARK;
    if (IsThisAnimation(block))
        return THUMBNAIL_KIND_ANIMATION;
    return IsIntactPackedDib(block) ? THUMBNAIL_KIND_DIB : THUMBNAIL_KIND_NONE;
}

int SetNullThumbnail(AlbumRecord* album, int i)
{
    if (!album->items || i < 0 || i >= album->frameCount)
        return 0;
    // The new block is ready before the old one is freed, so running out of memory leaves the
    // item's thumbnail as it was.
    void* block = AllocPtr(NULL_THUMBNAIL_SIZE);
    if (!block)
        return 0;
    memcpy(block, NullThumbnailMark, NULL_THUMBNAIL_SIZE);
    FreeItemThumbnail(album, i);
    SetItemThumbnail(album, i, block);
    return 1;
}

// Encoded straight into the block behind its length word: the same bytes the encoder would
// write to a file, without the file.
int EncodeThumbnail(const void* dib, void** out, int quality, int type)
{
    *out = nullptr;
    if (type != 1 && type != 3)
        return 0;
    void* block = nullptr;
    // The 4 reserves room in front for the length word, which counts just the encoded bytes: a
    // 1004-byte block stores 1000.
    if (!EncodeDibToBlock(dib, type, quality, 4, &block))
        return 0;
    uint32_t length = (uint32_t)(GetPtrLen(block) - 4);
    memcpy(block, &length, 4);
    *out = block;
    return 1;
}

int GetItemFramePixelRect(const AlbumRecord* album, int i, RECT* out)
{
    // Emptied before the checks, so callers that ignore the result still get a zero-sized
    // rectangle.
    SetRectEmpty(out);
    if (!album->items || i < 0 || i >= album->frameCount)
        return 0;
    GetLayoutPictureRect(&album->items[i].frameSpec.frame, album->zoom, 0, 0, out);
    return 1;
}

static int HasOpenWindow(const AlbumRecord* album)
{
    return album->window && IsWindow(album->window);
}

// A still picture: its file kind, or until the item kinds land, any picture format but movies.
static int IsStillPictureFile(const char* path)
{
    if (!path || !path[0])
        return 0;
    if (GetPictureFileKind(path))
        return 1;
    int format = IsImage(path);
    return format != IMAGE_FORMAT_UNREADABLE && format != IMAGE_FORMAT_NOPICTURE &&
           format != IMAGE_FORMAT_AVI && format != IMAGE_FORMAT_MPEG && format != IMAGE_FORMAT_QUICKTIME &&
           format != IMAGE_FORMAT_ANIMATEDJPEG;
}

// Also fills path, which RemakeThumbnail goes on to load, so the buffer must hold MAX_PATH bytes.
static int ItemIsPicture(AlbumRecord* album, int i, char* path)
{
    if (!GetItemPicturePath(album, i, path) || CheckFileExistence(path) != 1)
        return 0;
    return GetItemPictureKind(album, i) || IsImage(path) != IMAGE_FORMAT_UNREADABLE;
}

// The item's rotation applied to a DIB, fitted to the box again; the input stays the caller's.
static void* RotateForItem(const AlbumRecord* album, int i, const void* dib, COLORREF background,
                           int boxWidth, int boxHeight)
{
    // A null result means there was no turn or it failed, and callers then keep the picture they
    // have. The angle is handed over times 100, so 90 becomes 9000. The turned picture can have
    // another shape, hence the second fit.
    int angle = album->items[i].rotation % 360;
    if (angle == 0)
        return nullptr;
    DistortionParams params = {};
    params.transform = 9;
    params.value1 = angle * 100;
    params.edgeColor = background;
    void* turned = Get3dTransformedDib(dib, &params);
    if (!turned)
        return nullptr;
    void* fitted = GetJustifyedDib(turned, boxWidth, boxHeight, 0, !ProgramOptions.FastThumb, 0);
    FreePtr(&turned);
    return fitted;
}

// Fits the picture into item i's frame and, unless the layout is locked, makes that the frame.
static void FitFrameToPicture(AlbumRecord* album, int i, int width, int height, SIZE* box)
{
    RECT frame;
    GetItemFramePixelRect(album, i, &frame);
    int fw = frame.right - frame.left, fh = frame.bottom - frame.top;
    RECT fitted = { 0, 0, width, height };
    // Without a usable frame or fit, the stored frame stays unchanged and the box sides are raised
    // to at least 1.
    if (fw <= 0 || fh <= 0 || !GetJustifyedRect(&fitted, fw, fh, 1)) {
        box->cx = fw > 0 ? fw : 1;
        box->cy = fh > 0 ? fh : 1;
        return;
    }
    int w = fitted.right - fitted.left, h = fitted.bottom - fitted.top;
    // Centres the picture: 100 wide in a frame 200 wide that starts at 10, it begins at 10 + 50 =
    // 60.
    int x = frame.left + (fw - w) / 2, y = frame.top + (fh - h) / 2;
    box->cx = w > 0 ? w : 1;
    box->cy = h > 0 ? h : 1;
    if (album->layoutLock || album->zoom <= 0)
        return;
    // pixels at this zoom back to thousandths of the spread
    Srect* r = &album->items[i].frameSpec.frame;
    // At zoom 50, x = 100 becomes 100 * 100000 / 50 = 200000, which is 200 full-size pixels times
    // 1000, before the division by the spread width. The product is 64-bit, since an x above 21474
    // would overflow 32 bits.
    r->left = (int16_t)(((long long)x * 100000 / album->zoom) / ALBUM_SPREAD_WIDTH);
    r->top = (int16_t)(((long long)y * 100000 / album->zoom) / ALBUM_SPREAD_HEIGHT);
    r->right = (int16_t)(((long long)(x + w) * 100000 / album->zoom) / ALBUM_SPREAD_WIDTH);
    r->bottom = (int16_t)(((long long)(y + h) * 100000 / album->zoom) / ALBUM_SPREAD_HEIGHT);
    HostLayoutCurrentSpread(album);
}

static void* EncodeByType(const void* dib, const char* path, COLORREF transparent, AlbumRecord* album)
{
    SIZE size = {};
    GetDibSize(dib, &size);
    void* block = nullptr;
    // Type 2 stores the mark for still pictures and JFIF for the rest. Types 1 and 3 encode unless
    // the picture has a transparent colour or a side under 8 pixels. What stays unencoded, a
    // failed encoding included, is kept as a DIB copy.
    int t = album->ThumbType;
    if (t == 2) {
        if (IsStillPictureFile(path)) {
            block = AllocPtr(NULL_THUMBNAIL_SIZE);
            if (block)
                memcpy(block, NullThumbnailMark, NULL_THUMBNAIL_SIZE);
        } else {
            EncodeThumbnail(dib, &block, album->jpegq, 1);
        }
    } else if ((t == 1 || t == 3) && transparent == (COLORREF)-1 && size.cx >= 8 && size.cy >= 8) {
        // small pictures stay JFIF: a JPEG 2000 codestream of them is larger
        int type = size.cx < 32 || size.cy < 32 ? 1 : t;
        // With type 3, a picture of 40 x 20 goes out as JFIF at jpegq and one of 40 x 40 as JPEG
        // 2000 at j2kq.
        EncodeThumbnail(dib, &block, type == 1 ? album->jpegq : album->j2kq, type);
    }
    return block ? block : GetPtrCopy(dib);
}

void* MakeItemThumbnail(HWND, AlbumRecord* album, int i, const char* path, const void* dib, int* animated)
{
    int isAnimation = 0;
    void* loaded = nullptr;
    COLORREF transparent = (COLORREF)-1;
    // Decides whether the box comes from the item's frame, which may then be refitted to the
    // picture; otherwise it is 256 x 256.
    int windowOpen = HasOpenWindow(album) && album->items && i >= 0 && i < album->frameCount;
    if (!dib) {
        if (!path || !path[0])
            return nullptr;
        SIZE hint = { 256, 256 };
        RECT frame;
        if (windowOpen && GetItemFramePixelRect(album, i, &frame) && frame.right > frame.left &&
            frame.bottom > frame.top) {
            hint.cx = frame.right - frame.left;
            hint.cy = frame.bottom - frame.top;
        }
        // one reading of the file gives the picture and its transparent colour
        loaded = DibFromFileWithKey(path, &isAnimation, &hint, &transparent);
        if (!loaded)
            return nullptr;
        dib = loaded;
    }
    // Written once a picture is at hand, so a null return for an unreadable file leaves *animated
    // untouched.
    if (animated)
        *animated = isAnimation;
    SIZE picture = {}, box = { 256, 256 };
    if (isAnimation)
        GetAnimationSize(dib, &picture);
    else
        GetDibSize(dib, &picture);
    if (windowOpen && picture.cx > 0 && picture.cy > 0)
        FitFrameToPicture(album, i, picture.cx, picture.cy, &box);
    void* result = nullptr;
    if (isAnimation) {
        // Animations are resized without the item's rotation or the album's encoding.
        result = GetResizedAnimation(dib, box.cx, box.cy);
    } else {
        void* source = (void*)dib;
        void* clamped = nullptr;
        BITMAPINFOHEADER* header = (BITMAPINFOHEADER*)dib;
        if (header->biClrUsed > 256) {
            // The colour count is limited on a copy, because dib may belong to the caller.
            clamped = GetPtrCopy(dib);
            if (clamped) {
                ((BITMAPINFOHEADER*)clamped)->biClrUsed = 256;
                source = clamped;
            }
        }
        void* fitted = GetJustifyedDib(source, box.cx, box.cy, windowOpen, !ProgramOptions.FastThumb, 0);
        FreePtr(&clamped);
        if (fitted && album->items && i >= 0 && i < album->frameCount) {
            COLORREF background = transparent != (COLORREF)-1 ? transparent : GetSysColor(COLOR_BTNFACE);
            if (void* turned = RotateForItem(album, i, fitted, background, box.cx, box.cy)) {
                FreePtr(&fitted);
                fitted = turned;
            }
        }
        if (fitted) {
            result = EncodeByType(fitted, path, transparent, album);
            FreePtr(&fitted);
        }
    }
    FreePtr(&loaded);
    return result;
}

static int RemakeThumbnail(HWND owner, AlbumRecord* album, int i)
{
    char path[MAX_PATH];
    if (!IsItemFilled(album, i) || !ItemIsPicture(album, i, path))
        return 0;
    int animated = 0;
    void* block = MakeItemThumbnail(owner, album, i, path, nullptr, &animated);
    if (!block)
        return 0;
    // The old thumbnail goes only after a new one exists, so an unreadable file keeps what was
    // there.
    FreeItemThumbnail(album, i);
    SetItemThumbnail(album, i, block);
    SetFrameFlag(&album->items[i], FRAME_FLAG_ANIMATION, animated);
    return 1;
}

int RefreshAlbumThumbnails(HWND owner, AlbumRecord* album, int i)
{
    int loadedHere = 0;
    if (!album->items) {
        if (!ReadAlbumIndex(album, READ_INDEX_PROGRESS | READ_INDEX_THUMBNAILS))
            return 0;
        HostLayoutCurrentSpread(album);
        loadedHere = 1;
    }
    HoldAlbumWorkers(album);
    if (i == -1) {
        // Progress is started only if none is active already; without it this loop has no abort
        // check.
        int started = !IsProgressActive() && BeginProgress(owner, album->frameCount, 1);
        for (int k = 0; k < album->frameCount; k++) {
            if (started && (StepProgress(k), IsProgressAborted()))
                break;
            RemakeThumbnail(owner, album, k);
        }
        if (started)
            EndProgress();
    } else if (i >= 0 && i < album->frameCount) {
        RemakeThumbnail(owner, album, i);
    }
    ReleaseAlbumWorkers();
    // Saves only an index that this call loaded; with items already in memory, writing the new
    // thumbnails is left to the caller. After an abort, those already remade are still saved.
    if (loadedHere)
        WriteAlbumIndex(album, 1, 1, 1);
    return 1;
}

int GetItemThumbnailSize(AlbumRecord* album, int i, SIZE* out)
{
    out->cx = out->cy = 1;
    void* block = GetItemThumbnail(album, i);
    SIZE size = {};
    switch (GetThumbnailKind(block)) {
    case THUMBNAIL_KIND_ANIMATION: GetAnimationSize(block, &size); break;
    case THUMBNAIL_KIND_DIB: GetDibSize(block, &size); break;
    case THUMBNAIL_KIND_NONE: return 0;
    default:
        // JFIF, JPEG 2000 and null-mark items must be decoded or loaded to learn their size. If
        // that fails, the result is still 1, with a size of 1 x 1.
        if (void* dib = GetItemThumbnailPicture(album, i, 0)) {
            GetDibSize(dib, &size);
            FreePtr(&dib);
        }
        break;
    }
    out->cx = size.cx > 0 ? size.cx : 1;
    out->cy = size.cy > 0 ? size.cy : 1;
    return 1;
}

// The picture file at the frame's size, for a null-mark thumbnail.
static void* LoadAtFrameSize(AlbumRecord* album, int i)
{
    char path[MAX_PATH];
    SIZE real;
    if (!GetItemPicturePath(album, i, path) || !GetImageSize(path, &real) || real.cx <= 0 || real.cy <= 0)
        return nullptr;
    RECT frame;
    GetItemFramePixelRect(album, i, &frame);
    int fw = frame.right - frame.left, fh = frame.bottom - frame.top;
    if (fw <= 0 || fh <= 0)
        fw = fh = 128;
    RECT fitted = { 0, 0, real.cx, real.cy };
    if (!GetJustifyedRect(&fitted, fw, fh, 1))
        return nullptr;
    SIZE want = { fitted.right - fitted.left, fitted.bottom - fitted.top };
    void* dib = DibFromFile(path, nullptr, &want);
    SIZE got = {};
    if (!dib || !GetDibSize(dib, &got)) {
        FreePtr(&dib);
        return nullptr;
    }
    // Up to 4 pixels over the wanted size per side is accepted, but nothing under it. For 200 x
    // 150, a DIB of 203 x 152 is kept, while 199 x 150 and 205 x 150 are resized.
    if (got.cx < want.cx || got.cy < want.cy || got.cx - want.cx > 4 || got.cy - want.cy > 4) {
        void* resized = GetJustifyedDib(dib, want.cx, want.cy, 1, !ProgramOptions.FastThumb, 0);
        if (resized) {
            FreePtr(&dib);
            dib = resized;
        }
    }
    COLORREF c = GetTransparentColor(path);
    if (void* turned = RotateForItem(album, i, dib, c != (COLORREF)-1 ? c : GetSysColor(COLOR_BTNFACE),
                                     want.cx, want.cy)) {
        FreePtr(&dib);
        dib = turned;
    }
    return dib;
}

void* DibFromStoredThumbnail(const void* block)
{
    switch (GetThumbnailKind(block)) {
    case THUMBNAIL_KIND_JFIF:
    case THUMBNAIL_KIND_J2K: {
        uint32_t length;
        memcpy(&length, block, 4);
        // Can't go below zero: these two kinds are recognised only in blocks longer than 13 and 8
        // bytes.
        size_t room = GetPtrLen(block) - 4;
        // a damaged length word never reaches past the block
        return DibFromMemoryImage((const uint8_t*)block + 4, length < room ? length : room);
    }
    case THUMBNAIL_KIND_DIB: return GetPtrCopy(block);
    default: return nullptr;
    }
}

void* GetItemThumbnailPicture(AlbumRecord* album, int i, int frame)
{
    void* block = GetItemThumbnail(album, i);
    switch (GetThumbnailKind(block)) {
    case THUMBNAIL_KIND_JFIF:
    case THUMBNAIL_KIND_J2K:
    case THUMBNAIL_KIND_DIB: return DibFromStoredThumbnail(block);
    // Handled here and not in DibFromStoredThumbnail, because the mark holds no picture and the
    // file is found through the item.
    case THUMBNAIL_KIND_NULL_MARK: return LoadAtFrameSize(album, i);
    case THUMBNAIL_KIND_ANIMATION: {
        void* picture = nullptr;
        if (!GetDibFromAnimation(block, &picture, nullptr, nullptr, 1, frame, (COLORREF)-1, nullptr))
            return nullptr;
        return picture;
    }
    default: return nullptr;
    }
}
