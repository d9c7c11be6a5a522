// Cover files of an album: written from the cover style's resources when missing, old .JPG names
// taken over, and composed into preview pictures of the whole set.
#include "AlbumCovers.h"
#include "AlbumFolder.h"
#include "ProgramState.h"
#include "AlbumDesignImages.h"
#include "Common.h"
#include <stdio.h>
#include <string.h>

// Keeps three picture files for front, back and spine in the album's folder and builds previews
// from them. EnsureAlbumCovers writes missing files from resources named by style number, and a
// change of style deletes the files and runs it again. Loaders give null when a file or resource
// is not there, and the composing functions either draw a grey slot for it or give up. Pictures
// handed out belong to the caller, who frees them with FreePtr. The order of these names must
// match the COVER_ constants, which index them.
static const char* const kCoverNames[3] = { "@FrCvr@", "@BkCvr@", "@SpCvr@" };
enum { COVER_FRONT = 0, COVER_BACK = 1, COVER_SPINE = 2 };

static int CoverFilePath(const AlbumRecord* album, int which, int oldName, char* out)
{
    char folder[MAX_PATH];
    // Room for a separator, seven letters of name, ".JPG" and the terminator makes 13 bytes, so
    // the 16 held back are enough.
    if (!GetAlbumFolder(album, folder) || strlen(folder) + 16 > MAX_PATH)
        return 0;
    lstrcpyA(out, folder);
    CatPath(out, kCoverNames[which]);
    if (oldName)
        lstrcatA(out, ".JPG");
    return 1;
}

static int StyleOf(int style)
{
    // Valid styles are 0 to 6; a value outside that range falls back to style 0 rather than naming
    // a resource that does not exist.
    return style >= 0 && style < COVER_STYLE_COUNT ? style : 0;
}

static void StyleResourceName(int which, int style, char* out)
{
    // Front and back share one resource name, so a style gives both the same picture. Spine with
    // style 2 gives SPINE2, with style 9 SPINE0.
    sprintf(out, which == COVER_SPINE ? "SPINE%d" : "COVER%d", StyleOf(style));
}

// Asked at every paint of a book: the design module (a profile read) is looked up only when a
// file is to be moved, deleted or written.
void EnsureAlbumCovers(AlbumRecord* album)
{
    char current[3][MAX_PATH], old[3][MAX_PATH];
    int hasNew[3], hasOld[3], complete = 1;
    for (int which = 0; which < 3; which++) {
        // Without a usable folder path nothing has been touched yet and the function just leaves.
        if (!CoverFilePath(album, which, 0, current[which]) || !CoverFilePath(album, which, 1, old[which]))
            return;
        hasNew[which] = CheckFileExistence(current[which]) == 1;
        hasOld[which] = CheckFileExistence(old[which]) == 1;
        // A leftover .JPG makes the set incomplete even when the current file exists, so that the
        // second loop runs and removes it.
        complete = complete && hasNew[which] && !hasOld[which];
    }
    if (complete)
        return;
    HMODULE module = LoadDesignModule();
    if (!module)
        return;
    for (int which = 0; which < 3; which++) {
        char name[16];
        // Each cover has three cases: only the old name exists and is renamed, both exist and the
        // old one is deleted, or neither exists and the file is written from the style. A cover
        // that has just its current name is left alone.
        if (hasOld[which] && !hasNew[which]) {
            MoveFileA(old[which], current[which]);
        } else if (hasOld[which]) {
            DeleteFileA(old[which]);
        } else if (!hasNew[which]) {
            StyleResourceName(which, album->coverStyle, name);
            // The design module is asked first; a null module then means the program's own
            // resources.
            if (!SaveRawResData(module, name, current[which]))
                SaveRawResData(nullptr, name, current[which]);
        }
    }
}

void ForgetAlbumDesignCaches(void)
{
    for (int i = 0; i < AlbumTable.count; i++) {
        AlbumRecord* album = &AlbumTable.records[i];
        // Only albums with a window are handled; the pictures are loaded anew when next needed.
        if (!album->window)
            continue;
        FreePtr(&album->backgroundCache);
        FreePtr(&album->frontCoverPicture);
        FreePtr(&album->backCoverPicture);
    }
}

static void RepaintAlbumAndShelf(AlbumRecord* album)
{
    // The cached pictures go before the repaint is asked for, otherwise the old covers could be
    // drawn once more.
    FreePtr(&album->frontCoverPicture);
    FreePtr(&album->backCoverPicture);
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
    if (ProgramState.BookshelfWindow)
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
}

void SetAlbumCoverStyle(AlbumRecord* album, int style)
{
    // Both names must go: a .JPG left behind would be renamed by EnsureAlbumCovers and bring the
    // former cover back instead of the new style.
    for (int which = 0; which < 3; which++)
        for (int old = 0; old < 2; old++) {
            char path[MAX_PATH];
            if (CoverFilePath(album, which, old, path))
                DeleteFileA(path);
        }
    // Set before the next call, which reads the style from the record to choose the resources.
    album->coverStyle = style;
    EnsureAlbumCovers(album);
    RepaintAlbumAndShelf(album);
}

static void* LoadCoverFile(const AlbumRecord* album, int which)
{
    char path[MAX_PATH];
    return CoverFilePath(album, which, 0, path) && CheckFileExistence(path) == 1 ? LoadDib(path) : nullptr;
}

void* LoadAlbumFrontCoverDib(const AlbumRecord* album)
{
    return LoadCoverFile(album, COVER_FRONT);
}
void* LoadAlbumBackCoverDib(const AlbumRecord* album)
{
    return LoadCoverFile(album, COVER_BACK);
}
void* LoadAlbumSpineDib(const AlbumRecord* album)
{
    return LoadCoverFile(album, COVER_SPINE);
}

static void* LoadStyleDib(int which, int style)
{
    HMODULE module = LoadDesignModule();
    if (!module)
        return nullptr;
    char name[16];
    StyleResourceName(which, style, name);
    void* dib = GetDibFromRawDataRes(module, name);
    // Same search order as when the files are written: design module, then program.
    return dib ? dib : GetDibFromRawDataRes(nullptr, name);
}

void* LoadDesignCoverDib(int style)
{
    return LoadStyleDib(COVER_FRONT, style);
}
void* LoadDesignBackCoverDib(int style)
{
    return LoadStyleDib(COVER_BACK, style);
}
void* LoadDesignSpineDib(int style)
{
    return LoadStyleDib(COVER_SPINE, style);
}

static int Round(double v)
{
    // Adding a half and truncating rounds correctly for values from zero up, which is all the
    // layout passes in.
    return (int)(v + 0.5);
}

CoverSetLayout GetCoverSetLayout(int width)
{
    CoverSetLayout l;
    if (width <= 0) {
        l.coverWidth = 445;
        l.spineWidth = 68;
        l.height = 600;
        l.frontX = 513;
        return l;
    }
    // The proportions are those of the full set, 445 + 68 + 445 = 958 or twice 479. Width 479
    // gives covers of 223, a spine of 34, height 300 and frontX 257, which is 223 + 34.
    l.coverWidth = Round(width * 222.5 / 479);
    l.spineWidth = Round(width * 34.0 / 479);
    l.height = Round(width * 300.0 / 479);
    l.frontX = (int)(width * 256.5 / 479 + 1);
    return l;
}

static void DrawSlot(HDC dc, int x, int w, int h, const void* picture)
{
    void* grey = nullptr;
    // A missing picture becomes a grey slot. Only this substitute is freed at the end; a picture
    // passed in stays the caller's.
    if (!picture)
        picture = grey = CreateDib(w, h, 24, RGB(192, 192, 192));
    SIZE s;
    if (picture && GetDibSize(picture, &s))
        MyDibBlt(dc, x, 0, w, h, picture, 0, 0, s.cx, s.cy, 100, (COLORREF)-1, 1);
    FreePtr(&grey);
}

void* ComposeCoverSet(const void* front, const void* spine, const void* back, int width, int mirrored)
{
    CoverSetLayout l = GetCoverSetLayout(width);
    HDC screen = GetDC(nullptr);
    // Made compatible with the screen, because a fresh memory device context holds a monochrome
    // bitmap and would yield a bitmap without colour.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 2 * l.coverWidth + l.spineWidth, l.height);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (!bitmap || !dc) {
        if (bitmap)
            DeleteObject(bitmap);
        if (dc)
            DeleteDC(dc);
        return nullptr;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The left slot takes the back cover, or the front one when mirrored; the spine stays in the
    // middle either way.
    DrawSlot(dc, 0, l.coverWidth, l.height, mirrored ? front : back);
    DrawSlot(dc, l.coverWidth, l.spineWidth, l.height, spine);
    DrawSlot(dc, l.frontX, l.coverWidth, l.height, mirrored ? back : front);
    // The bitmap is taken out of the device context before it is read and deleted, since a
    // selected bitmap cannot be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    void* dib = DibFromBitmap(bitmap, nullptr, 24);
    DeleteObject(bitmap);
    return dib;
}

void* MakeAlbumCoverSetDib(const AlbumRecord* album)
{
    void* front = LoadAlbumFrontCoverDib(album);
    void* spine = LoadAlbumSpineDib(album);
    void* back = LoadAlbumBackCoverDib(album);
    // Width 0 asks for the full size. Covers that could not be loaded are passed on as null and
    // show up grey.
    void* set = ComposeCoverSet(front, spine, back, 0, IsRightToLeft(album));
    FreePtr(&front);
    FreePtr(&spine);
    FreePtr(&back);
    return set;
}

void* MakeDesignCoverSetDib(int style)
{
    void* back = LoadDesignBackCoverDib(style);
    void* spine = LoadDesignSpineDib(style);
    void* front = LoadDesignCoverDib(style);
    void* set = nullptr;
    // All three pictures are required here, and a missing one gives null instead of a grey slot.
    // The slots are 119 + 18 + 119 = 256 wide.
    if (back && spine && front && (set = CreateDib(256, 160, 24, RGB(255, 255, 255))) != nullptr) {
        RECT backSlot = { 0, 0, 119, 160 }, spineSlot = { 119, 0, 137, 160 },
             frontSlot = { 137, 0, 256, 160 };
        DibSyn(&set, &backSlot, back, 100, (COLORREF)-1);
        DibSyn(&set, &spineSlot, spine, 100, (COLORREF)-1);
        DibSyn(&set, &frontSlot, front, 100, (COLORREF)-1);
    }
    FreePtr(&back);
    FreePtr(&spine);
    FreePtr(&front);
    return set;
}
