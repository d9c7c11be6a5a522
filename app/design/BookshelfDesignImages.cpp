// Loads, scales and frees the bookshelf's pictures: the frame pieces in one bitmap, the backdrop
// frames with the bookend drawn in, the marks, the tool buttons, the book strip and the caption font.
#include "BookshelfDesignImages.h"
#include "Bookends.h"
#include "DesignFiles.h"
#include "DesignPacks.h"
#include "DesignStringIds.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "ProfileWriters.h"
#include "PathFolders.h"
#include "ProgramFolders.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Common.h"
#include <string.h>

// Builds the bookshelf's pictures for the current window height and keeps them in one global
// record. Loading opens the design pack, cuts and scales the frame picture, then makes the
// backdrop frames, each a square with the bookend drawn in, and finally the caption font and book
// strip. Later steps use sizes set by earlier ones, so the frame has to come first. A resize frees
// and rebuilds what depends on the height, while the marks stay. Frames of an animated bookend may
// be put off and finished by a later call.
BookshelfDesignImagesRecord BookshelfDesignImages;

// Swallows the first call of ReloadBookshelfPackOnResize, which then reports success without
// rebuilding.
static int SkipFirstResize = 1;
// Set while a reload is under way, so that a resize message arriving in the middle of it does not
// start another.
static int ReloadRunning;
// Filled by LoadBookshelfFrameImages and copied by CreateCaptionFont, which changes its copy and
// leaves the model as it is.
static LOGFONTA CaptionModel;

// Does nothing when the service is not set. Callers pair 1 with 0 around changes to the backdrop
// frames.
static void SuspendShelfWorker(int suspend)
{
    if (DesignServices.SuspendShelfWorker)
        DesignServices.SuspendShelfWorker(suspend);
}

// The default of 640 x 480 stands when no service is set to give the real size.
static SIZE BookshelfSize(void)
{
    SIZE s = { 640, BOOKSHELF_REFERENCE_HEIGHT };
    if (DesignServices.GetBookshelfSize)
        DesignServices.GetBookshelfSize(&s);
    return s;
}

// Multiplies before dividing and drops the fraction: at h = 720 a value of 42 becomes 63.
static int Scale(int h, int value)
{
    return (int)((double)h * value / BOOKSHELF_REFERENCE_HEIGHT);
}

// Clears the handle as well, so freeing the same field twice does no harm.
static void DeleteBitmap(HBITMAP* bitmap)
{
    if (*bitmap)
        DeleteObject(*bitmap);
    *bitmap = nullptr;
}

// <install>\RES\<pattern>, the first match.
static int LooseFile(const char* pattern, char* out)
{
    char folder[MAX_PATH];
    return InstallFolderPath("RES", folder) && FindFirstMatchingFile(folder, pattern, out);
}

// A loose file in RES wins over the pack, and one that cannot be loaded falls back to the pack as
// well.
static void* LoadLooseOrPackDib(HMODULE pack, const char* pattern, const char* name)
{
    char path[MAX_PATH];
    void* dib = LooseFile(pattern, path) ? LoadDib(path) : nullptr;
    return dib ? dib : GetDibFromRawDataRes(pack, name);
}

static HBITMAP LoadLooseOrPackBitmap(HMODULE pack, const char* pattern, const char* name)
{
    char path[MAX_PATH];
    HBITMAP bitmap = LooseFile(pattern, path) ? BitmapFromImage(path) : nullptr;
    return bitmap ? bitmap : GetBitmapFromRawDataRes(pack, name);
}

// Cuts the part out before scaling it, so that pixels of a neighbouring piece cannot blend into
// its edges. Gives null for an empty target size or a failed crop; the caller frees the result.
static void* ResizedPart(const void* dib, int x0, int y0, int x1, int y1, int width, int height)
{
    RECT part = { x0, y0, x1, y1 };
    void* piece = nullptr;
    if (width <= 0 || height <= 0 || !CropDib(dib, &part, &piece))
        return nullptr;
    void* sized = GetModifyedDib(piece, width, height, 1, 0);
    FreePtr(&piece);
    return sized;
}

// Draws the frame pieces into one bitmap of fw x fh.
static int BuildFrameBitmap(const void* frame, int h)
{
    BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    SIZE size;
    GetDibSize(frame, &size);
    int W = size.cx, H = size.cy;
    d.frameWidth = Scale(h, W);
    d.frameHeight = Scale(h, H);
    d.columnWidth = d.frameWidth / 2;
    d.tileHeight = d.frameWidth / 2;
    if (d.columnWidth <= 0 || d.frameHeight <= 0)
        return 0;
    // The whole picture, stretched, is the ground layer. Where a piece below cannot be made, this
    // layer remains visible.
    void* canvas = GetModifyedDib(frame, d.frameWidth, d.frameHeight, 1, 0);
    if (!canvas)
        return 0;
    d.frameBitmap = BitmapFromDib(canvas);
    FreePtr(&canvas);
    if (!d.frameBitmap)
        return 0;
    // The source height counts as 640 parts: 480 for the two columns and 20 for each of the 8
    // tiles. In a picture 640 high, tile 0 is rows 480 to 500 and tile 7 rows 620 to 640.
    int columnRows = H * 480 / 640;
    void* left = ResizedPart(frame, 0, 0, W / 2, columnRows, d.columnWidth, h);
    void* right = ResizedPart(frame, W / 2, 0, W, columnRows, d.columnWidth, h);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, d.frameBitmap);
    SetStretchBltMode(dc, COLORONCOLOR);
    if (left)
        StretchDibBlt(dc, 0, 0, d.columnWidth, h, left, 0, 0, d.columnWidth, h);
    if (right)
        StretchDibBlt(dc, d.columnWidth, 0, d.columnWidth, h, right, 0, 0, d.columnWidth, h);
    FreePtr(&left);
    FreePtr(&right);
    for (int k = 0; k < BOOKSHELF_FRAME_TILES; k++) {
        void* tile = ResizedPart(frame, 0, H * (480 + 20 * k) / 640, W, H * (500 + 20 * k) / 640,
                                 d.frameWidth, d.tileHeight);
        // Tiles are stacked below the columns. For a 40 x 640 picture at h = 480 a tile is 20
        // high, so tile 2 starts at y = 520 and the last one ends at 640.
        if (tile)
            StretchDibBlt(dc, 0, h + k * d.tileHeight, d.frameWidth, d.tileHeight, tile, 0, 0, d.frameWidth,
                          d.tileHeight);
        FreePtr(&tile);
    }
    // The bitmap must leave the DC before anyone can delete it or select it elsewhere.
    SelectObject(dc, old);
    DeleteDC(dc);
    return 1;
}

// The plate is optional: without the file the field is left alone and loading goes on. Needs
// columnWidth, so BuildFrameBitmap must have run.
static void LoadPlate(int h)
{
    BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    char path[MAX_PATH];
    if (!InstallFolderPath("PLATE", path) || CheckFileExistence(path) != 1)
        return;
    void* plate = LoadDib(path);
    if (!plate)
        return;
    SIZE s;
    GetDibSize(plate, &s);
    // The width follows the window height, but the height is forced to two stacked cells of one
    // column width each.
    int w = Scale(h, s.cx), ph = 2 * d.columnWidth;
    void* sized = w > 0 && ph > 0 ? GetModifyedDib(plate, w, ph, 1, 0) : nullptr;
    FreePtr(&plate);
    if (sized) {
        d.plate = BitmapFromDib(sized);
        d.plateCell.cx = w;
        d.plateCell.cy = ph / 2;
        FreePtr(&sized);
    }
}

static void LoadToolButtons(int h)
{
    BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    void* info = GetDibFromRawDataRes(nullptr, "INFO");
    if (!info)
        return;
    SIZE s;
    GetDibSize(info, &s);
    int iw = Scale(h, s.cx);
    if (iw > 0) {
        // Stretched to three square cells, one above the other, whatever the proportions of the
        // source.
        d.toolButtons = GetModifyedDib(info, iw, 3 * iw, 1, 0);
        d.toolButtonCell = iw;
    }
    FreePtr(&info);
}

// A 24-bit copy of bitmap scaled to n x n, as a bitmap.
static HBITMAP ScaledSquare(HBITMAP bitmap, int n)
{
    void* dib = DibFromBitmap(bitmap, nullptr, 24);
    if (!dib)
        return nullptr;
    void* sized = GetModifyedDib(dib, n, n, 1, 0);
    FreePtr(&dib);
    if (!sized)
        return nullptr;
    HBITMAP result = BitmapFromDib(sized);
    FreePtr(&sized);
    return result;
}

// bitmap itself when it is n x n already (scaling to its own size changes no pixel), else its
// scaled copy and bitmap is deleted.
static HBITMAP TakeScaledSquare(HBITMAP bitmap, int n)
{
    SIZE s;
    // A null bitmap passes straight through, so callers can wrap a copy that may have failed and
    // test the result once.
    if (!bitmap || (GetBitmapSize(bitmap, &s) && s.cx == n && s.cy == n))
        return bitmap;
    HBITMAP scaled = ScaledSquare(bitmap, n);
    DeleteObject(bitmap);
    return scaled;
}

static void DrawOnBitmap(HBITMAP target, int x, int y, const void* picture, COLORREF key)
{
    SIZE s;
    GetDibSize(picture, &s);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    MyDibBlt(dc, x, y, s.cx, s.cy, picture, 0, 0, s.cx, s.cy, 100, key, 0);
    SelectObject(dc, old);
    DeleteDC(dc);
}

// Makes room for count handles but sets backdropCount to 0, because that field tells how many
// slots hold a real bitmap. It is raised as frames are stored, and freeing stops there.
static int AllocBackdropFrames(int count)
{
    BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    d.backdropFrames = (HBITMAP*)AllocPtr(sizeof(HBITMAP) * (size_t)count);
    d.backdropCount = 0;
    d.backdropIndex = 0;
    return d.backdropFrames != nullptr;
}

// The animated bookend's frames not built yet: its file and the wall they are drawn on.
struct PendingBookendFrames {
    // Owned by this record while frames wait; BuildPendingBookendFrames takes null to mean that
    // nothing is left to do.
    void* file;
    HBITMAP wall;
    AnimatedBookendHeader header;
    size_t each;
    int n;
};
static PendingBookendFrames Pending;
static int DeferringFrames;

static void DropPendingFrames(void)
{
    FreePtr(&Pending.file);
    DeleteBitmap(&Pending.wall);
}

// Frames from backdropCount up to upto; 0 when one could not be made.
static int AddBookendFrames(HBITMAP backdrop, const void* file, const AnimatedBookendHeader& header, size_t each,
                            int n, uint32_t upto)
{
    BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    // The header and the padded rows, the same size ParseAnimatedBookend checked against each, so
    // the copies below stay inside the file image.
    size_t dibBytes = sizeof(BITMAPINFOHEADER) + ((header.frameWidth * 3 + 3) & ~3u) * header.frameHeight;
    void* frame = AllocPtr(dibBytes);
    if (!frame) {
        ShowError(GetFocus(), IDS_OUT_OF_MEMORY);
        return 0;
    }
    const uint8_t* frames = (const uint8_t*)file + ANIMATED_BOOKEND_HEADER_SIZE;
    memcpy(frame, frames, dibBytes);
    // One key colour serves the whole animation; taking it from each frame could let the
    // transparent colour change midway.
    COLORREF key = GetDibPixel(frame, (int)header.frameWidth - 1, 0); // the first frame's
    int bh = d.backdropSize.cy, ok = 1;
    // Starting at backdropCount lets a second call carry on where the first stopped.
    for (uint32_t i = (uint32_t)d.backdropCount; i < upto && ok; i++) {
        memcpy(frame, frames + each * i, dibBytes);
        // Each frame needs a fresh copy, or the previous bookend picture would show through under
        // the next.
        HBITMAP copy = CopyBitmap(backdrop);
        if (copy)
            DrawOnBitmap(copy, 3, bh - (int)header.frameHeight, frame, key);
        HBITMAP scaled = TakeScaledSquare(copy, n);
        if (scaled)
            d.backdropFrames[d.backdropCount++] = scaled;
        // A failure ends the loop but keeps the frames already stored.
        ok = scaled != nullptr;
    }
    FreePtr(&frame);
    return ok;
}

// One backdrop frame per frame of an animated bookend. -1: the file is no sound animated bookend.
static int BuildAnimatedBackdrop(HBITMAP backdrop, const char* path, int n)
{
    BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    void* file = nullptr;
    if (!LoadFile(path, &file))
        return -1;
    AnimatedBookendHeader header;
    size_t each = 0;
    if (!ParseAnimatedBookend((const uint8_t*)file, GetPtrLen(file), &header, &each)) {
        FreePtr(&file);
        return -1;
    }
    // Room is made for the full count even when just one frame is built now, so that the later
    // ones have their slots.
    if (!AllocBackdropFrames((int)header.frameCount)) {
        FreePtr(&file);
        ShowError(GetFocus(), IDS_OUT_OF_MEMORY);
        return 0;
    }
    d.backdropDelay = (int)header.delay;
    // With 12 frames and deferring on, one is built here and 11 wait.
    uint32_t now = DeferringFrames ? 1 : header.frameCount;
    // Frames are put off only if the first succeeded and the wall could be copied. If that copy
    // fails, the file is freed and the bookend stays at its first frame.
    if (AddBookendFrames(backdrop, file, header, each, n, now) && now < header.frameCount &&
        (Pending.wall = CopyBitmap(backdrop)) != nullptr) {
        Pending.file = file;
        Pending.header = header;
        Pending.each = each;
        Pending.n = n;
        // Pending owns the file from here on; clearing the local pointer keeps the FreePtr below
        // from releasing it.
        file = nullptr;
    }
    FreePtr(&file);
    // One frame is enough for success, so a later failure shortens the animation but does not fail
    // the load.
    return d.backdropCount > 0 ? 1 : 0;
}

// Affects builds that start afterwards; frames already waiting are left as they are.
void DeferBookendFrames(int defer)
{
    DeferringFrames = defer;
}

void BuildPendingBookendFrames(void)
{
    if (!Pending.file)
        return;
    // The worker is held while frames are added, since backdropFrames and backdropCount change
    // under it.
    SuspendShelfWorker(1);
    AddBookendFrames(Pending.wall, Pending.file, Pending.header, Pending.each, Pending.n, Pending.header.frameCount);
    SuspendShelfWorker(0);
    DropPendingFrames();
}

// Draws the bookend on the caller's bitmap itself, unlike the animated build. A null or unreadable
// bookend leaves the bare backdrop, which still counts as success.
static int BuildPlainBackdrop(HBITMAP backdrop, const char* bookend, int n)
{
    BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    if (bookend) {
        void* picture = LoadDib(bookend);
        if (picture) {
            SIZE s;
            GetDibSize(picture, &s);
            // Stands the picture on the bottom edge: one 120 high on a backdrop 400 high starts at
            // y = 280. Its pixel at the right end of row 0 gives the key colour.
            DrawOnBitmap(backdrop, 3, d.backdropSize.cy - s.cy, picture, GetDibPixel(picture, s.cx - 1, 0));
            FreePtr(&picture);
        }
    }
    if (!AllocBackdropFrames(1)) {
        ShowError(GetFocus(), IDS_OUT_OF_MEMORY);
        return 0;
    }
    // The copy is needed because TakeScaledSquare may delete its argument or return it as the
    // result, while the caller still deletes backdrop.
    HBITMAP scaled = TakeScaledSquare(CopyBitmap(backdrop), n);
    if (!scaled)
        return 0;
    d.backdropFrames[0] = scaled;
    d.backdropCount = 1;
    return 1;
}

static void CreateCaptionFont(int windowWidth)
{
    BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    LOGFONTA font = CaptionModel;
    HDC dc = GetDC(nullptr);
    FitFontHeight(dc, "8", &font, windowWidth - 6 * d.columnWidth, d.columnWidth);
    ReleaseDC(nullptr, dc);
    // Takes 70 percent of the fitted height, for either sign: 20 becomes 14 and -20 becomes -14.
    font.lfHeight = font.lfHeight * 7 / 10;
    d.captionFont = CreateFontIndirectA(&font);
}

// The frame picture and the backdrop are required; the plate, tool buttons and book strip may be
// absent. It does not suspend the shelf worker or delete an old caption font, so callers must do
// both beforehand.
int LoadBookshelfFrameImages(HMODULE pack)
{
    BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    // Frames still waiting belong to the previous build and must not be added to the new one.
    DropPendingFrames();
    SIZE window = BookshelfSize();
    int h = window.cy;
    GetDefFont(&CaptionModel, 12);
    d.referenceHeight = BOOKSHELF_REFERENCE_HEIGHT;
    d.windowHeight = h;
    d.bookUnit = (int)(h * 0.10416666666666667);
    void* frame = LoadLooseOrPackDib(pack, "frame.*", "FRAME");
    if (!frame)
        return 0;
    int built = BuildFrameBitmap(frame, h);
    FreePtr(&frame);
    if (!built)
        return 0;
    LoadPlate(h);
    LoadToolButtons(h);
    d.thumbnailBox = Scale(h, 42);
    d.thumbnailBaseline = Scale(h, 454);
    HBITMAP backdrop = LoadLooseOrPackBitmap(pack, "bksbtm.*", "BKSBTM");
    if (!backdrop)
        return 0;
    GetBitmapSize(backdrop, &d.backdropSize);
    d.shelfEndPictureSize = d.backdropSize;
    // The strip is cut now because a plain bookend is later drawn straight onto backdrop and would
    // end up in it. With a bookUnit of 50 it spans x = 8 to 108.
    RECT stripPart = { 8, 0, 8 + 2 * d.bookUnit, d.backdropSize.cy };
    HBITMAP stripSource = CropBitmap(backdrop, &stripPart);
    if (!stripSource) {
        DeleteObject(backdrop);
        return 0;
    }
    char bookend[MAX_PATH];
    int hasBookend = LocateBookend(bookend) && CheckFileExistence(bookend) == 1;
    // The height left between the top and bottom bands: 480 with tiles of 20 gives 440. It is the
    // side of the square backdrop frames and the height of the book strip.
    int n = h - 2 * d.tileHeight;
    // 1 means built, 0 failed, and -1 not built yet, which leads to the plain backdrop. A window
    // too low for the two bands fails at once.
    int framesBuilt = n > 0 ? -1 : 0;
    if (n > 0 && hasBookend && IsAnimatedBookendFile(bookend))
        framesBuilt = BuildAnimatedBackdrop(backdrop, bookend, n);
    if (framesBuilt < 0) // a damaged animated bookend is no bookend at all
        framesBuilt = BuildPlainBackdrop(
            backdrop, hasBookend && !IsAnimatedBookendFile(bookend) ? bookend : nullptr, n);
    if (framesBuilt && d.backdropCount > 0)
        GetBitmapSize(d.backdropFrames[0], &d.backdropSize);
    DeleteObject(backdrop);
    if (!framesBuilt) {
        DeleteObject(stripSource);
        return 0;
    }
    CreateCaptionFont(window.cx);
    int u = d.bookUnit;
    // Slightly less than two book units: for u = 50 the inner quotient is 18, and (10000 - 18) /
    // 100 gives 99.
    int b = (u * 200 - u * 24000 / 65735) / 100;
    void* strip = DibFromBitmap(stripSource, nullptr, 24);
    DeleteObject(stripSource);
    void* sized = strip && b > 0 ? GetModifyedDib(strip, b, n, 1, 0) : nullptr;
    FreePtr(&strip);
    if (sized) {
        d.bookStrip = BitmapFromDib(sized);
        FreePtr(&sized);
    }
    return 1;
}

// Leaves captionFont and the marks alone; both callers here delete the font themselves.
void FreeBookshelfFrameImages(void)
{
    BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    DeleteBitmap(&d.frameBitmap);
    DeleteBitmap(&d.plate);
    FreePtr(&d.toolButtons);
    // The worker is held until the frames are gone and the count is back to 0, so that it meets no
    // deleted handle.
    SuspendShelfWorker(1);
    DropPendingFrames();
    for (int i = 0; i < d.backdropCount; i++)
        DeleteBitmap(&d.backdropFrames[i]);
    FreePtr(&d.backdropFrames);
    d.backdropCount = 0;
    d.backdropIndex = 0;
    SuspendShelfWorker(0);
    DeleteBitmap(&d.bookStrip);
    if (DesignServices.ForgetShelfSpines)
        DesignServices.ForgetShelfSpines();
}

static HBITMAP ProgramMark(const char* name, SIZE* size)
{
    HBITMAP mark = GetBitmapFromRawDataRes(nullptr, name);
    if (mark)
        GetBitmapSize(mark, size);
    return mark;
}

int LoadBookshelfPackImages(void)
{
    BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    // Explorer mode loads nothing and still reports success, as does a second call once loaded.
    if (ProgramState.ExplorerMode || d.loaded)
        return 1;
    if (ProgramState.ViewerMode)
        ProgramOptions.Link = 0;
    char path[MAX_PATH];
    HMODULE pack = LocateBookshelfPack(path) ? LoadDesignLibrary(path) : nullptr;
    if (!pack)
        return 0;
    SuspendShelfWorker(1);
    int ok = LoadBookshelfFrameImages(pack);
    SuspendShelfWorker(0);
    if (ok) {
        d.lockMark = ProgramMark("KEY", &d.lockMarkSize);
        d.focusMark = ProgramMark("FOCUS", &d.focusMarkSize);
        // The picture holds two cells side by side, so the stored width is that of one.
        d.focusMarkSize.cx /= 2;
        d.linkMark = ProgramMark("LINKABM", &d.linkMarkSize);
        ok = d.lockMark && d.focusMark && d.linkMark;
    }
    // The pack has to stay loaded until the frame images have been read from it; the three marks
    // do not come from it.
    FreeLibrary(pack);
    if (ok)
        d.loaded = 1;
    return ok;
}

void FreeBookshelfPackImages(void)
{
    BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    if (ProgramState.ExplorerMode || !d.loaded)
        return;
    if (DesignServices.ForgetShelfSpines)
        DesignServices.ForgetShelfSpines();
    DeleteBitmap(&d.lockMark);
    DeleteBitmap(&d.focusMark);
    DeleteBitmap(&d.linkMark);
    FreeBookshelfFrameImages();
    if (d.captionFont)
        DeleteObject(d.captionFont);
    d.captionFont = nullptr;
    d.loaded = 0;
}

int ReloadBookshelfPackOnResize(HWND bookshelf)
{
    if (SkipFirstResize) {
        SkipFirstResize = 0;
        return 1;
    }
    // ReloadRunning is tested because MoveWindow below can send messages to the window before it
    // returns.
    if (ReloadRunning || !BookshelfDesignImages.loaded) // nothing built to follow the new height
        return 1;
    ReloadRunning = 1;
    RECT r;
    GetWindowRect(bookshelf, &r);
    FreeBookshelfFrameImages();
    // Deleted here because the rebuild overwrites captionFont with a new handle, and the old one
    // would be lost.
    if (BookshelfDesignImages.captionFont)
        DeleteObject(BookshelfDesignImages.captionFont);
    BookshelfDesignImages.captionFont = nullptr;
    char path[MAX_PATH];
    HMODULE pack = LocateBookshelfPack(path) ? LoadDesignLibrary(path) : nullptr;
    int ok = 0;
    if (pack) {
        SuspendShelfWorker(1);
        ok = LoadBookshelfFrameImages(pack);
        SuspendShelfWorker(0);
        FreeLibrary(pack);
    }
    // Puts the window back at the rectangle read before the rebuild and repaints it, even when
    // loading failed.
    MoveWindow(bookshelf, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    ReloadRunning = 0;
    if (!ok) {
        ShowError(bookshelf, IDS_RESOURCE_LOAD_FAILED);
        return 0;
    }
    return 1;
}
