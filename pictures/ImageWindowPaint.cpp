// Painting the image window: the visible part scaled to the zoom, the white margin and the title.
#include "AlbumStoreHost.h"
#include "PathFolders.h"
#include "ImageWindow.h"
#include "AlbumRecord.h"
#include "ProgramOptions.h"
#include "ScopeWindow.h"
#include "PicturesStringIds.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "TempFiles.h"
#include "PathFolders.h"
#include "ProgramFolders.h"
#include "Common.h"
#include "CommonPictureBlocks.h"
#include <stdio.h>
#include <string.h>

// Pictures of the shelf's own albums are titled by their file name alone.
static int IsInShelfAlbumFolder(const char* path)
{
    const char* folder = HostGetShelfAlbumFolder();
    if (!path || !path[0] || !folder || !folder[0] || !IsSameDriveLetter(path, folder))
        return 0;
    return IsPathInFolderShort(path, folder);
}

// The drawn picture: a still picture itself, or a new copy of an animation's current frame.
static void* CurrentFrame(ImageWindowRecord* record, int* owned)
{
    *owned = 0;
    if (!record->isAnimation)
        return record->picture;
    void* frame = nullptr;
    if (!GetDibFromAnimation(record->picture, &frame, nullptr, nullptr, 1, -1, 0xFFFFFF, nullptr))
        return nullptr;
    *owned = 1;
    return frame;
}

int GetDisplayPart(const ImageWindowRecord* record, RECT* part, int* width, int* height)
{
    RECT client;
    GetClientRect(record->hwnd, &client);
    SIZE zoomed;
    GetZoomedPictureSize(record, &zoomed);
    int left = zoomed.cx > client.right ? record->scrollX : 0;
    int top = zoomed.cy > client.bottom ? record->scrollY : 0;
    *width = client.right < zoomed.cx ? client.right : zoomed.cx;
    *height = client.bottom < zoomed.cy ? client.bottom : zoomed.cy;
    if (*width <= 0 || *height <= 0)
        return 0;
    *part = { UnzoomViewLength(record, left), UnzoomViewLength(record, top),
              UnzoomViewLength(record, left + *width), UnzoomViewLength(record, top + *height) };
    if (part->right <= part->left)
        part->right = part->left + 1;
    if (part->bottom <= part->top)
        part->bottom = part->top + 1;
    return 1;
}

// One display picture made ahead (by the worker that decoded the picture), for one view.
static struct {
    HWND window;
    const void* picture;
    RECT part;
    int width, height, fast;
    void* dib;
} Offered;

void OfferDisplayDib(const ImageWindowRecord* record, void* dib, const RECT* part, int width, int height,
                     int fast)
{
    FreePtr(&Offered.dib);
    Offered.window = record->hwnd;
    Offered.picture = record->picture;
    Offered.part = *part;
    Offered.width = width;
    Offered.height = height;
    Offered.fast = fast;
    Offered.dib = dib;
}

void BuildDisplayDib(ImageWindowRecord* record)
{
    FreePtr(&record->displayDib);
    if (record->isAnimation || !record->picture)
        return;
    RECT part;
    int width, height;
    int shows = GetDisplayPart(record, &part, &width, &height);
    void* offered = Offered.dib;
    Offered.dib = nullptr;
    if (shows && offered && Offered.window == record->hwnd && Offered.picture == record->picture &&
        EqualRect(&Offered.part, &part) && Offered.width == width && Offered.height == height &&
        Offered.fast == (record->fastRedraw ? 1 : 0)) {
        record->displayDib = offered;
        return;
    }
    FreePtr(&offered);
    if (!shows)
        return;
    // scaled straight from the picture: no cut-out copy of the visible part
    record->displayDib =
        GetModifyedDibPart(record->picture, &part, width, height, record->fastRedraw ? 0 : 1);
}

void FormatZoomText(const ImageWindowRecord* record, char* out, int size)
{
    if (record->zoom < 200)
        FormatProgramString(out, size, IDS_ZOOM_PERCENT, record->zoom);
    else
        FormatProgramString(out, size, IDS_ZOOM_TIMES, record->zoom * 0.01 + 0.05);
}

static void FormatMegabytes(double bytes, char* out, int size)
{
    snprintf(out, size, "%.2f MB", bytes / (1024.0 * 1024.0));
}

// Bytes of a packed DIB: header, colours and padded rows.
static double DibBytes(const void* dib)
{
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib;
    if (!h)
        return 0;
    double stride = (double)(((long long)h->biWidth * h->biBitCount + 31) / 32 * 4);
    int colours = h->biClrUsed ? (int)h->biClrUsed : h->biBitCount <= 8 ? 1 << h->biBitCount : 0;
    return h->biSize + colours * 4.0 + stride * (h->biHeight < 0 ? -h->biHeight : h->biHeight);
}

static double FileBytes(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return -1;
    return (double)data.nFileSizeHigh * 4294967296.0 + data.nFileSizeLow;
}

// Shift-JIS: "%s【%s, %d×%d pixels, %.0f 色, %s】" and the memory form
static const char kTitleOfFile[] = "%s\x81\x79%s, %d\x81\x7e%d pixels, %.0f \x90\x46, %s\x81\x7a";
static const char kTitleInMemory[] = "\x81\x79%s, %d\x81\x7e%d pixels, %.0f \x90\x46, %s on Memory\x81\x7a";

void FormatImageWindowTitle(const ImageWindowRecord* record, char* out, int size)
{
    char zoomText[64];
    FormatZoomText(record, zoomText, sizeof(zoomText));
    if (record->animationPreview || record->overlayCount > 0) {
        // "%s【%s】": the mode and the zoom
        char mode[64];
        LoadProgramString(record->animationPreview ? IDS_ANIMATION_MODE : IDS_COMPOSE_MODE, mode,
                          sizeof(mode));
        snprintf(out, size, "%s\x81\x79%s\x81\x7a", mode, zoomText);
        return;
    }
    SIZE shown;
    GetShownPictureSize(record, &shown);
    int bits = record->isAnimation ? 24 : GetDibBitCount(record->picture);
    double colours = bits >= 1 && bits <= 32 ? (double)(1ull << bits) : 0;
    double bytes = FileBytes(record->path);
    char sizeText[32];
    if (!record->previousPicture && bytes >= 0) {
        char name[MAX_PATH];
        if (IsInShelfAlbumFolder(record->path)) {
            lstrcpynA(name, GetFileName(record->path), MAX_PATH);
        } else {
            DWORD n = GetLongPathNameA(record->path, name, MAX_PATH);
            if (!n || n >= MAX_PATH)
                lstrcpynA(name, record->path, MAX_PATH);
        }
        FormatMegabytes(bytes, sizeText, sizeof(sizeText));
        snprintf(out, size, kTitleOfFile, name, zoomText, (int)shown.cx, (int)shown.cy, colours, sizeText);
    } else {
        FormatMegabytes(record->isAnimation ? 0.0 : DibBytes(record->picture), sizeText, sizeof(sizeText));
        snprintf(out, size, kTitleInMemory, zoomText, (int)shown.cx, (int)shown.cy, colours, sizeText);
    }
}

// An animation's due frames: the first drawn at once, the strip handed to the worker's request.
static void DrawAnimationFrames(HDC dc, ImageWindowRecord* record, SIZE zoomed, int width, int height,
                                AnimationFrameRequest* request)
{
    void* frame = nullptr;
    int frames = 1;
    if (request) {
        if (!GetDibFromAnimation(record->picture, &frame, nullptr, nullptr, 0, -1, 0xFFFFFF, &frames))
            return;
    } else {
        int owned;
        frame = CurrentFrame(record, &owned);
    }
    if (frames < 1)
        frames = 1;
    void* scaled = frame ? GetModifyedDib(frame, zoomed.cx, zoomed.cy * frames, 1, 0) : nullptr;
    FreePtr(&frame);
    if (!scaled)
        return;
    int x = zoomed.cx > width ? record->scrollX : 0;
    int y = zoomed.cy > height ? record->scrollY : 0;
    DibBlt(dc, 0, 0, width, height, scaled, x, y);
    if (request) {
        request->strip = scaled;
        request->frameCount = frames;
        SetRect(&request->frame, 0, 0, zoomed.cx, zoomed.cy);
        SetRect(&request->visible, 0, 0, width, height);
    } else {
        FreePtr(&scaled);
    }
}

// The visible part of the picture drawn from its smaller decode, stretched without smoothing.
static int DrawLoadingPreview(HDC dc, const ImageWindowRecord* record)
{
    SIZE full, small;
    RECT part;
    int width, height;
    if (!record->loadingPreview || !GetDibSize(record->picture, &full) ||
        !GetDibSize(record->loadingPreview, &small) || full.cx <= 0 || full.cy <= 0 ||
        !GetDisplayPart(record, &part, &width, &height))
        return 0;
    RECT scaled = { (int)((long long)part.left * small.cx / full.cx), (int)((long long)part.top * small.cy / full.cy),
                    (int)(((long long)part.right * small.cx + full.cx - 1) / full.cx),
                    (int)(((long long)part.bottom * small.cy + full.cy - 1) / full.cy) };
    if (scaled.right <= scaled.left || scaled.bottom <= scaled.top)
        return 0;
    // straight from the smaller decode: no scaled copy first
    return StretchDibBlt(dc, 0, 0, width, height, record->loadingPreview, scaled.left, scaled.top,
                         scaled.right - scaled.left, scaled.bottom - scaled.top);
}

int DrawImageWindow(HDC dc, ImageWindowRecord* record, int withTitle, int outlinesOnly,
                    AnimationFrameRequest* request)
{
    FreePtr(&record->displayDib);
    if (!dc || !ImageWindowTable.count || !record->picture)
        return 0;
    SIZE zoomed;
    GetZoomedPictureSize(record, &zoomed);
    RECT client;
    GetClientRect(record->hwnd, &client);
    int width = client.right < zoomed.cx ? client.right : zoomed.cx;
    int height = client.bottom < zoomed.cy ? client.bottom : zoomed.cy;
    SetStretchBltMode(dc, COLORONCOLOR);
    if (record->pictureLoading) {
        // the picture still decodes: its place shows the smaller decode, else stays white
        if (!DrawLoadingPreview(dc, record))
            DrawRect(dc, 0, 0, width, height, 0xFFFFFF);
    } else if (record->isAnimation) {
        DrawAnimationFrames(dc, record, zoomed, width, height, request);
    } else {
        BuildDisplayDib(record);
        if (record->overlayCount > 0)
            DrawOverlayComposite(record, dc, outlinesOnly);
        else if (record->displayDib)
            DibBlt(dc, 0, 0, width, height, record->displayDib, 0, 0);
        else if (!record->qualityTimer)
            DibBlt(dc, 0, 0, width, height, record->picture, record->scrollX, record->scrollY);
    }
    if (ProgramOptions.DspDate && record->albumSlot >= 0 && record->albumSlot < AlbumTable.count)
        DrawItemDateStamp(dc, &AlbumTable.records[record->albumSlot], record->itemIndex, width, height,
                          request == nullptr);
    // White margin right of and below the picture (the composite has its own)
    if (record->overlayCount <= 0 || record->isAnimation) {
        if (zoomed.cx < client.right)
            DrawRect(dc, zoomed.cx, 0, client.right, client.bottom, 0xFFFFFF);
        if (zoomed.cy < client.bottom)
            DrawRect(dc, 0, zoomed.cy, zoomed.cx < client.right ? zoomed.cx : client.right, client.bottom,
                     0xFFFFFF);
    }
    // a picture still loading keeps the title it was made with
    if (withTitle && !record->pictureLoading) {
        char title[MAX_PATH + 160];
        FormatImageWindowTitle(record, title, sizeof(title));
        // setting the same title again costs the window manager a round trip
        char shown[sizeof(title)];
        if (!GetWindowTextA(record->hwnd, shown, sizeof(shown)) || strcmp(shown, title) != 0)
            SetWindowTextA(record->hwnd, title);
    }
    if (!record->isAnimation && !record->pictureLoading && GetForegroundWindow() == record->hwnd)
        UpdateScopeWindow(record);
    return 1;
}

void RedrawImageWindow(ImageWindowRecord* record, int withTitle, int outlinesOnly)
{
    if (!ImageWindowTable.count)
        return;
    HWND window = record->hwnd;
    // A window not yet shown has nothing on the screen; its first paint draws it and its title
    if (!IsWindowVisible(window))
        return;
    HDC dc = GetDC(window);
    if (!dc)
        return;
    // the worker draws animations only: a still picture is drawn without waiting for it to pause
    int animation = record->isAnimation;
    if (animation)
        SuspendImageWindowWorker();
    int drawn = 0;
    // the record may have moved while the worker was stopped
    if (FindImageWindowRecord(window, &record))
        drawn = DrawImageWindow(dc, record, withTitle, outlinesOnly);
    if (animation)
        ResumeImageWindowWorker();
    ReleaseDC(window, dc);
    // The whole client area is drawn: a paint still pending would draw it all again
    if (drawn)
        ValidateRect(window, nullptr);
}
