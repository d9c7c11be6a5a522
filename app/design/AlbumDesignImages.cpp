// Loads and frees the album windows' pictures and cuts the strips into their cells.
#include "AlbumDesignImages.h"
#include "DesignFiles.h"
#include "DesignPacks.h"
#include "ProgramState.h"
#include "Common.h"
#include <string.h>

// Keeps the album windows' bitmaps, DIBs and fonts in one global record, filled by
// LoadAlbumPackImages and emptied by FreeAlbumPackImages. LoadPictures fetches the pictures, then
// CutCells slices the strips into one cell per surface style and combines them with the buttons
// and the curl overlay. The uncut strips belong to the load call and are deleted there, while what
// is in the record stays until the free. DrawAlbumDesk only reads the record and falls back to a
// plain colour without a usable desk picture.
AlbumDesignImagesRecord AlbumDesignImages;

static const COLORREF kButtonKey = RGB(0, 255, 0); // pure green shows the page surface
// White parts of the curl overlay leave the curl below visible.
static const COLORREF kCurlKey = RGB(255, 255, 255);

// Nulling the handle makes a second call harmless. The bitmap must not be selected into a DC, or
// DeleteObject fails.
static void DeleteBitmap(HBITMAP* bitmap)
{
    if (*bitmap)
        DeleteObject(*bitmap);
    *bitmap = nullptr;
}

static int LooseFile(const char* pattern, char* out)
{
    char folder[MAX_PATH];
    return InstallFolderPath("RES", folder) && FindFirstMatchingFile(folder, pattern, out);
}

// A loose file that cannot be read as a picture also falls back to the pack. The size is optional
// and is written only when a bitmap was found.
static HBITMAP LooseOrPackBitmap(HMODULE pack, const char* pattern, const char* name, SIZE* size)
{
    char path[MAX_PATH];
    HBITMAP bitmap = LooseFile(pattern, path) ? BitmapFromImage(path) : nullptr;
    if (!bitmap)
        bitmap = GetBitmapFromRawDataRes(pack, name);
    if (bitmap && size)
        GetBitmapSize(bitmap, size);
    return bitmap;
}

static HBITMAP Crop(HBITMAP bitmap, int x0, int y0, int x1, int y1)
{
    RECT part = { x0, y0, x1, y1 };
    return CropBitmap(bitmap, &part);
}

// ABMBTN over surface t: the surface tiled over the whole button picture, then the picture keyed on green.
static HBITMAP ComposeButtons(HBITMAP buttons, SIZE buttonSize, HBITMAP surface, SIZE cell)
{
    HBITMAP copy = CopyBitmap(buttons);
    // A strip with fewer rows than there are styles gives a cell height of 0, with which the loops
    // below would not advance. A failed copy goes back as null.
    if (!copy || cell.cx <= 0 || cell.cy <= 0)
        return copy;
    HDC dst = CreateCompatibleDC(nullptr), src = CreateCompatibleDC(nullptr);
    HGDIOBJ oldDst = SelectObject(dst, copy), oldSrc = SelectObject(src, surface);
    // The tiles hide the copied button pixels completely; those reaching past the right or bottom
    // edge are clipped.
    for (int y = 0; y < buttonSize.cy; y += cell.cy)
        for (int x = 0; x < buttonSize.cx; x += cell.cx)
            BitBlt(dst, x, y, cell.cx, cell.cy, src, 0, 0, SRCCOPY);
    SelectObject(src, oldSrc);
    MyBitBlt(dst, 0, 0, buttonSize.cx, buttonSize.cy, buttons, 0, 0, buttonSize.cx, buttonSize.cy, 100,
             kButtonKey);
    // A bitmap can be in only one DC at a time, so the copy is taken out before it is handed back.
    SelectObject(dst, oldDst);
    DeleteDC(src);
    DeleteDC(dst);
    return copy;
}

static void DrawOverlay(HBITMAP target, SIZE size, HBITMAP overlay, SIZE overlaySize)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    MyBitBlt(dc, 0, 0, size.cx, size.cy, overlay, 0, 0, overlaySize.cx, overlaySize.cy, 100, kCurlKey);
    SelectObject(dc, old);
    DeleteDC(dc);
}

// Stops with 0 on a failed load. What was loaded by then stays in the record or the out
// parameters, and the caller cleans up the latter.
static int LoadPictures(HMODULE pack, HBITMAP* buttonsOut, SIZE* buttonsSize, HBITMAP* sfc, SIZE* sfcSize,
                        HBITMAP* gutter, SIZE* gutterSize, HBITMAP* curl, SIZE* curlSize,
                        HBITMAP* curlOverlay, SIZE* overlaySize)
{
    AlbumDesignImagesRecord& d = AlbumDesignImages;
    char path[MAX_PATH];
    d.windowButtons = LooseFile("abmwbtn.*", path) ? LoadDib(path) : nullptr;
    if (!d.windowButtons)
        d.windowButtons = GetDibFromRawDataRes(pack, "ABMWBTN");
    if (!d.windowButtons)
        return 0;
    SIZE s;
    GetDibSize(d.windowButtons, &s);
    // One number describes the cell: the full height of the strip.
    d.windowButtonCell = s.cy;
    // The chain ends at the first null, so later pictures are not tried after a failure.
    if (!(d.deskStripH = LooseOrPackBitmap(pack, "deskHL.*", "DESKHL", nullptr)) ||
        !(d.deskStripV = LooseOrPackBitmap(pack, "deskVL.*", "DESKVL", nullptr)) ||
        !(d.desk = LooseOrPackBitmap(pack, "desk.*", "DESK", &d.deskSize)) ||
        !(d.menuButton = LooseOrPackBitmap(pack, "abmfocus.*", "ABMFOCUS", &d.menuButtonSize)) ||
        !(d.linkMark = LooseOrPackBitmap(pack, "link.*", "LINKIMG", &d.linkMarkSize)) ||
        !(d.lossMark = LooseOrPackBitmap(pack, "loss.*", "LOSSIMG", nullptr)) ||
        !(*sfc = LooseOrPackBitmap(pack, "abmsfc.*", "ABMSFC", sfcSize)) ||
        !(*gutter = LooseOrPackBitmap(pack, "abmsfcm.*", "ABMSFCM", gutterSize)))
        return 0;
    *buttonsOut = GetBitmapFromRawDataRes(nullptr, "ABMBTN");
    if (!*buttonsOut)
        return 0;
    GetBitmapSize(*buttonsOut, buttonsSize);
    // The button picture is a grid of four columns and three rows: 128 by 96 gives cells of 32 by
    // 32.
    d.buttonCell.cx = buttonsSize->cx / 4;
    d.buttonCell.cy = buttonsSize->cy / 3;
    d.trash = GetDibFromRawDataRes(nullptr, "TRASH");
    d.altButtons = GetDibFromRawDataRes(nullptr, "ALTBTN");
    if (!d.trash || !d.altButtons)
        return 0;
    GetDibSize(d.trash, &d.trashSize);
    GetDibSize(d.altButtons, &s);
    d.altButtonCell = s.cy / 2;
    *curl = LooseOrPackBitmap(pack, "abmpcurl.*", "ABMPCURL", curlSize);
    *curlOverlay = LooseOrPackBitmap(pack, "abmpcurltmp.*", "ABMPCURLTMP", overlaySize);
    return *curl && *curlOverlay;
}

static int CutCells(HBITMAP buttons, SIZE buttonsSize, HBITMAP sfc, SIZE sfcSize, HBITMAP gutter,
                    SIZE gutterSize, HBITMAP curl, SIZE curlSize, HBITMAP overlay, SIZE overlaySize)
{
    AlbumDesignImagesRecord& d = AlbumDesignImages;
    // Surfaces and curls are stacked downwards, gutters stand side by side. The division drops any
    // remainder, so spare pixels at the end of a strip are not used.
    int hs = sfcSize.cy / ALBUM_SURFACE_STYLES, wm = gutterSize.cx / ALBUM_SURFACE_STYLES;
    int hc = curlSize.cy / ALBUM_SURFACE_STYLES;
    SIZE surfaceCell = { sfcSize.cx, hs }, curlCell = { curlSize.cx, hc };
    for (int t = 0; t < ALBUM_SURFACE_STYLES; t++) {
        // With cells 40 high, style 2 takes rows 80 up to 120.
        d.surfaces[t] = Crop(sfc, 0, t * hs, sfcSize.cx, (t + 1) * hs);
        d.gutters[t] = Crop(gutter, t * wm, 0, (t + 1) * wm, gutterSize.cy);
        if (!d.surfaces[t] || !d.gutters[t])
            return 0;
        // Needs the surface cut just above, because the buttons are laid over it.
        d.buttons[t] = ComposeButtons(buttons, buttonsSize, d.surfaces[t], surfaceCell);
        d.curls[t] = Crop(curl, 0, t * hc, curlSize.cx, (t + 1) * hc);
        if (!d.buttons[t] || !d.curls[t])
            return 0;
        // The overlay is a single picture, so it is drawn into each style's cell after cutting
        // instead of into the strip.
        DrawOverlay(d.curls[t], curlCell, overlay, overlaySize);
    }
    int w = buttonsSize.cx, h = buttonsSize.cy;
    // Both icons leave out a one-pixel border and come from the first column, top and bottom row.
    // For 128 by 96 they span 1 to 31 across, and 1 to 31 or 65 to 95 down. They are cut from the
    // original buttons and so keep the green.
    d.soundIcon = Crop(buttons, 1, 1, w / 4 - 1, h / 3 - 1);
    d.memoIcon = Crop(buttons, 1, 2 * h / 3 + 1, w / 4 - 1, h - 1);
    d.surfaceCell = surfaceCell;
    d.gutterCell.cx = wm;
    d.gutterCell.cy = gutterSize.cy;
    // The recorded width is half a cell, while the bitmaps in curls keep the full width: 200 wide
    // is recorded as 100.
    d.curlSize.cx = curlCell.cx / 2;
    d.curlSize.cy = curlCell.cy;
    return d.soundIcon && d.memoIcon;
}

static void CreateFonts(void)
{
    AlbumDesignImagesRecord& d = AlbumDesignImages;
    LOGFONTA font;
    GetDefFont(&font, 14);
    d.bookmarkFont = CreateFontIndirectA(&font);
    // Clears what GetDefFont filled in, so the page number font takes nothing from the bookmark
    // font.
    memset(&font, 0, sizeof(font));
    font.lfHeight = 16;
    font.lfWeight = 400;
    font.lfCharSet = 0;
    lstrcpyA(font.lfFaceName, "Century");
    d.pageNumberFont = CreateFontIndirectA(&font);
}

void DrawAlbumDesk(HDC dc, HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    HBITMAP desk = AlbumDesignImages.desk;
    SIZE s = AlbumDesignImages.deskSize;
    // The source part below is 10 narrower and 30 lower than the picture, so a smaller picture
    // would leave it nothing to draw.
    if (desk && s.cx > 10 && s.cy > 30) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, desk);
        // The default stretch mode combines dropped rows and spoils colours when shrinking; this
        // one simply leaves them out.
        SetStretchBltMode(dc, COLORONCOLOR);
        // Skips 5 pixels left, right and below and 25 above: of 640 by 480, the inner 630 by 450
        // fill the client area.
        StretchBlt(dc, 0, 0, client.right, client.bottom, source, 5, 25, s.cx - 10, s.cy - 30, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    } else
        DrawRect(dc, 0, 0, client.right, client.bottom, RGB(96, 72, 48));
}

int LoadAlbumPackImages(void)
{
    AlbumDesignImagesRecord& d = AlbumDesignImages;
    // Explorer mode uses none of these pictures and counts as success without loading.
    if (ProgramState.ExplorerMode || d.loaded)
        return 1;
    HMODULE pack = LoadDesignModule();
    char path[MAX_PATH];
    // Failing here leaves loaded at 0, so a later call tries again.
    if (!pack || !LocateAlbumPack(path))
        return 0;
    d.loaded = 1; // set on every way out from here: a partial set stays until the next free
    HBITMAP buttons = nullptr, sfc = nullptr, gutter = nullptr, curl = nullptr, overlay = nullptr;
    SIZE buttonsSize = {}, sfcSize = {}, gutterSize = {}, curlSize = {}, overlaySize = {};
    int ok = LoadPictures(pack, &buttons, &buttonsSize, &sfc, &sfcSize, &gutter, &gutterSize, &curl,
                          &curlSize, &overlay, &overlaySize) &&
             CutCells(buttons, buttonsSize, sfc, sfcSize, gutter, gutterSize, curl, curlSize, overlay,
                      overlaySize);
    // Reached on success and failure alike; strips that were not loaded are null and are skipped.
    DeleteBitmap(&buttons);
    DeleteBitmap(&sfc);
    DeleteBitmap(&gutter);
    DeleteBitmap(&curl);
    DeleteBitmap(&overlay);
    if (!ok)
        return 0;
    CreateFonts();
    return 1;
}

void FreeAlbumPackImages(void)
{
    AlbumDesignImagesRecord& d = AlbumDesignImages;
    // Loading sets the flag before the first picture, so a partly filled record is freed too.
    if (ProgramState.ExplorerMode || !d.loaded)
        return;
    for (int t = 0; t < ALBUM_SURFACE_STYLES; t++) {
        DeleteBitmap(&d.curls[t]);
        DeleteBitmap(&d.surfaces[t]);
        DeleteBitmap(&d.gutters[t]);
        DeleteBitmap(&d.buttons[t]);
    }
    DeleteBitmap(&d.soundIcon);
    DeleteBitmap(&d.memoIcon);
    DeleteBitmap(&d.deskStripH);
    DeleteBitmap(&d.deskStripV);
    DeleteBitmap(&d.desk);
    DeleteBitmap(&d.menuButton);
    DeleteBitmap(&d.linkMark);
    DeleteBitmap(&d.lossMark);
    // These are DIB memory blocks, not GDI objects, so DeleteObject does not apply.
    FreePtr(&d.trash);
    FreePtr(&d.altButtons);
    FreePtr(&d.windowButtons);
    // Fonts are made only after a complete load and can be null here.
    if (d.bookmarkFont)
        DeleteObject(d.bookmarkFont);
    if (d.pageNumberFont)
        DeleteObject(d.pageNumberFont);
    d.bookmarkFont = d.pageNumberFont = nullptr;
    // Lets the next load fill the record afresh.
    d.loaded = 0;
}
