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

void BuildDisplayDib(ImageWindowRecord* record)
{
    FreePtr(&record->displayDib);
    if (record->isAnimation || !record->picture)
        return;
    RECT client;
    GetClientRect(record->hwnd, &client);
    SIZE zoomed;
    GetZoomedPictureSize(record, &zoomed);
    int left = zoomed.cx > client.right ? record->scrollX : 0;
    int top = zoomed.cy > client.bottom ? record->scrollY : 0;
    int width = client.right < zoomed.cx ? client.right : zoomed.cx;
    int height = client.bottom < zoomed.cy ? client.bottom : zoomed.cy;
    if (width <= 0 || height <= 0)
        return;
    RECT part = { UnzoomViewLength(record, left), UnzoomViewLength(record, top),
                  UnzoomViewLength(record, left + width), UnzoomViewLength(record, top + height) };
    if (part.right <= part.left)
        part.right = part.left + 1;
    if (part.bottom <= part.top)
        part.bottom = part.top + 1;
    void* cut = nullptr;
    if (!CropDib(record->picture, &part, &cut))
        return;
    record->displayDib = GetModifyedDib(cut, width, height, record->fastRedraw ? 0 : 1, 0);
    FreePtr(&cut);
}

void FormatZoomText(const ImageWindowRecord* record, char* out, int size)
{
    char format[64];
    if (record->zoom < 200)
        snprintf(out, size, LoadProgramString(IDS_ZOOM_PERCENT, format, sizeof(format)), record->zoom);
    else
        snprintf(out, size, LoadProgramString(IDS_ZOOM_TIMES, format, sizeof(format)),
                 record->zoom * 0.01 + 0.05);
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
        LoadProgramString(record->animationPreview ? IDS_ANIMATION_MODE : IDS_COMPOSE_MODE, mode, sizeof(mode));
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
    if (record->isAnimation) {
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
    if (withTitle) {
        char title[MAX_PATH + 160];
        FormatImageWindowTitle(record, title, sizeof(title));
        SetWindowTextA(record->hwnd, title);
    }
    if (!record->isAnimation && GetForegroundWindow() == record->hwnd)
        UpdateScopeWindow(record);
    return 1;
}

void RedrawImageWindow(ImageWindowRecord* record, int withTitle, int outlinesOnly)
{
    if (!ImageWindowTable.count)
        return;
    HWND window = record->hwnd;
    HDC dc = GetDC(window);
    if (!dc)
        return;
    SuspendImageWindowWorker();
    // the record may have moved while the worker was stopped
    if (FindImageWindowRecord(window, &record))
        DrawImageWindow(dc, record, withTitle, outlinesOnly);
    ResumeImageWindowWorker();
    ReleaseDC(window, dc);
}
