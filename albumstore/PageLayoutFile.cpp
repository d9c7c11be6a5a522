// Page layout files on disk: tests, reads, install, the header sum, writing a spread, drawing patterns.
#include "PageLayoutFile.h"
#include "WindowSnapshot.h"
#include "StringIds.h"
#include "DamagedAlbums.h"
#include "PageLayoutFormat.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumFileIO.h"
#include "AlbumThumbnailBlocks.h"
#include "AlbumSpreads.h"
#include "AlbumStoreHost.h"
#include "AlbumThumbnailWorkers.h"
#include "ProfileWriters.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include <math.h>
#include <string.h>

// The album's window can be missing or already destroyed, and then the bookshelf window owns the
// message.
static HWND LayoutMessageOwner(const AlbumRecord* album)
{
    if (album && album->window && IsWindow(album->window))
        return album->window;
    return ProgramState.BookshelfWindow;
}

// Judges by the header alone; a file too short to hold a whole one is no layout.
int IsPageLayoutFile(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    uint8_t* header = (uint8_t*)AllocPtr(LAYOUT_HEADER_SIZE);
    DWORD got = 0;
    int ok = header && ReadFile(file, header, LAYOUT_HEADER_SIZE, &got, nullptr) &&
             got == LAYOUT_HEADER_SIZE && IsPageLayoutHeader(header, got);
    FreePtr(&header);
    CloseHandle(file);
    return ok;
}

// The copy goes into the root of LList, which is the "." group, under a name made unique there, so
// an installed layout does not replace an existing one.
int InstallLayoutFile(const char* path)
{
    if (!IsPageLayoutFile(path))
        return 0;
    if (IsRestrictedUser()) {
        ShowError(GetFocus(), IDS_RESTRICTED_USER_DESIGN);
        return 0;
    }
    char target[MAX_PATH];
    lstrcpynA(target, ProgramState.InstallFolder, MAX_PATH);
    CatPath(target, "LList");
    if (CheckFileExistence(target) != 2)
        CreateDirectoryA(target, nullptr);
    CatPath(target, GetFileName(path));
    if (!GetUniqueFileName(target))
        return 0;
    return CopyFileA(path, target, FALSE) ? 1 : 0;
}

static int CopyBuiltinFrames(FrameSpec** layoutsOut, uint32_t** flagsOut)
{
    FrameSpec* frameSpecs = nullptr;
    uint32_t* flags = nullptr;
    if (layoutsOut) {
        frameSpecs = (FrameSpec*)AllocPtr(sizeof(FrameSpec) * BUILTIN_FRAME_COUNT);
        if (!frameSpecs)
            return 0;
        GetBuiltinFrameSpecs(frameSpecs);
    }
    if (flagsOut) {
        flags = (uint32_t*)AllocPtr(sizeof(uint32_t) * BUILTIN_FRAME_COUNT);
        if (!flags) {
            FreePtr(&frameSpecs);
            return 0;
        }
    }
    // The outputs are set only when every block asked for was allocated, so on failure the caller
    // has nothing to free.
    if (layoutsOut)
        *layoutsOut = frameSpecs;
    if (flagsOut)
        *flagsOut = flags;
    return BUILTIN_FRAME_COUNT;
}

// The album's PageCfg as a parsed image: 1 read, 0 missing (or set aside), -1 unreadable.
static int OpenAlbumPageCfg(AlbumRecord* album, MappedFile* view, PageLayoutImage* image,
                            int reportOpenFailure)
{
    char path[MAX_PATH];
    path[0] = 0;
    GetAlbumPageCfgPath(album, path);
    if (!path[0] || CheckFileExistence(path) != 1)
        return 0;
    if (!OpenMappedFile(path, view)) {
        if (reportOpenFailure)
            ShowError(LayoutMessageOwner(album), IDS_FILE_READ_FAILED);
        return -1;
    }
    // On success the view stays open, because the caller still has to read image.records out of
    // it.
    if (ParsePageLayout(view->data, view->size, image))
        return 1;
    // The size is taken before the view is closed. A file shorter than a header counts as
    // unreadable and stays where it is; only a full-length one that does not parse is set aside.
    int shortHeader = view->size < LAYOUT_HEADER_SIZE;
    CloseMappedFile(view);
    if (shortHeader)
        return -1;
    // a wrong magic: kept aside, and the album goes on with the built-in frames
    char albumName[MAX_PATH];
    if (SetAsideDamagedFile(path))
        ReportDamagedAlbum(LayoutMessageOwner(album), DamagedAlbumName(album, albumName));
    return 0;
}

// The result is the frame count, and the caller frees the blocks it asked for; either output may
// be null. A missing or set-aside PageCfg gives the built-in frames, an unreadable one gives 0.
int ReadPageLayoutFrames(AlbumRecord* album, FrameSpec** layoutsOut, uint32_t** flagsOut)
{
    if (layoutsOut)
        *layoutsOut = nullptr;
    if (flagsOut)
        *flagsOut = nullptr;
    ScopedMappedFile viewScope;
    MappedFile& view = viewScope.view;
    PageLayoutImage image;
    int state = OpenAlbumPageCfg(album, &view, &image, 0);
    if (state == 0)
        return CopyBuiltinFrames(layoutsOut, flagsOut);
    if (state < 0)
        return 0;
    int n = image.frameCount;
    // A record table that is not complete is refused as a whole instead of giving some of its
    // frames.
    if (!image.recordsComplete) {
        return 0;
    }
    FrameSpec* frameSpecs = nullptr;
    uint32_t* flags = nullptr;
    if (layoutsOut)
        frameSpecs = (FrameSpec*)AllocPtr(sizeof(FrameSpec) * (size_t)n);
    if (flagsOut)
        flags = (uint32_t*)AllocPtr(sizeof(uint32_t) * (size_t)n);
    if ((layoutsOut && !frameSpecs) || (flagsOut && !flags)) {
        FreePtr(&frameSpecs);
        FreePtr(&flags);
        return 0;
    }
    for (int i = 0; i < n; i++) {
        // Each record is copied out of the view, so its place in the file need not be aligned for
        // the structure.
        AlbumItemRecord record;
        memcpy(&record, image.records + (size_t)i * sizeof(record), sizeof(record));
        if (frameSpecs)
            frameSpecs[i] = record.frameSpec;
        if (flags)
            GetDefFrameFlags(&record, &flags[i]);
    }
    CloseMappedFile(&view);
    if (layoutsOut)
        *layoutsOut = frameSpecs;
    if (flagsOut)
        *flagsOut = flags;
    return n;
}

// Differs from ReadPageLayoutFrames in two ways: an unreadable file is reported to the user, and
// the result is 1 for success with the count in countOut.
int ReadPageLayoutRecords(AlbumRecord* album, Srect** frameRectsOut, Srect** textRectsOut, int* countOut)
{
    if (frameRectsOut)
        *frameRectsOut = nullptr;
    if (textRectsOut)
        *textRectsOut = nullptr;
    if (countOut)
        *countOut = 0;
    ScopedMappedFile viewScope;
    MappedFile& view = viewScope.view;
    PageLayoutImage image;
    int state = OpenAlbumPageCfg(album, &view, &image, 1);
    if (state < 0)
        return 0;
    FrameSpec builtin[BUILTIN_FRAME_COUNT];
    int n = BUILTIN_FRAME_COUNT;
    if (state == 0) {
        GetBuiltinFrameSpecs(builtin);
    } else {
        n = image.frameCount;
        if (!image.recordsComplete)
            return 0;
    }
    // At least one entry is asked for, so a layout without frames still yields real blocks and not
    // a zero-sized request.
    Srect* frames = (Srect*)AllocPtr(sizeof(Srect) * (size_t)(n ? n : 1));
    Srect* texts = (Srect*)AllocPtr(sizeof(Srect) * (size_t)(n ? n : 1));
    if (!frames || !texts) {
        FreePtr(&frames);
        FreePtr(&texts);
        return 0;
    }
    for (int i = 0; i < n; i++) {
        if (state == 0) {
            frames[i] = builtin[i].frame;
            texts[i] = builtin[i].textBox;
        } else {
            AlbumItemRecord record;
            memcpy(&record, image.records + (size_t)i * sizeof(record), sizeof(record));
            frames[i] = record.frameSpec.frame;
            texts[i] = record.frameSpec.textBox;
        }
    }
    // Both arrays are always built; one the caller did not ask for is freed here, the other
    // becomes the caller's.
    if (frameRectsOut)
        *frameRectsOut = frames;
    else
        FreePtr(&frames);
    if (textRectsOut)
        *textRectsOut = texts;
    else
        FreePtr(&texts);
    if (countOut)
        *countOut = n;
    return 1;
}

void* ReadLayoutPreview(const char* path)
{
    ScopedMappedFile viewScope;
    MappedFile& view = viewScope.view;
    if (!OpenMappedFile(path, &view))
        return nullptr;
    void* dib = nullptr;
    if (view.size >= LAYOUT_HEADER_SIZE) {
        PageLayoutHeader header;
        memcpy(&header, view.data, sizeof(header));
        // The offset is tested first so that the subtraction cannot go below zero, and no sum is
        // made that could overflow. In a file of 1000 bytes a preview at 900 may have 100 bytes,
        // not 101.
        if (header.previewSize && header.previewOffset <= view.size &&
            header.previewSize <= view.size - header.previewOffset)
            dib = DibFromMemoryImage(view.data + header.previewOffset, header.previewSize);
    }
    return dib;
}

// A missing or too short file gives 0. The sum covers the header only, so a change further on in
// the file shows only if it also changes the header.
int16_t GetPageLayoutSum(AlbumRecord* album)
{
    char path[MAX_PATH];
    path[0] = 0;
    GetAlbumPageCfgPath(album, path);
    ScopedMappedFile viewScope;
    MappedFile& view = viewScope.view;
    if (!path[0] || !OpenMappedFile(path, &view))
        return 0;
    int16_t sum = view.size >= LAYOUT_HEADER_SIZE ? GetPageLayoutHeaderSum(view.data, LAYOUT_HEADER_SIZE) : 0;
    return sum;
}

void GetLayoutPictureRect(const Srect* rect, int zoom, int rightToLeft, int spreadPixelWidth, RECT* out)
{
    // Rectangles are in thousandths of the spread, which is 610 by 434 pixels at zoom 100. There a
    // left of 100 and a right of 500 become 61 and 305.
    double sx = 610.0 * zoom * 0.00001, sy = 434.0 * zoom * 0.00001;
    int left = (int)floor(rect->left * sx + 0.5), right = (int)floor(rect->right * sx + 0.5);
    out->top = (int)floor(rect->top * sy + 0.5);
    out->bottom = (int)floor(rect->bottom * sy + 0.5);
    if (rightToLeft) {
        // The width comes from the rounded edges, so the mirrored box keeps its size: 61 to 305 in
        // a spread 610 wide becomes 305 to 549.
        int width = right - left;
        left = spreadPixelWidth - right;
        right = left + width;
    }
    out->left = left;
    out->right = right;
}

// One filled frame that is to become a pattern picture. index is the item's place in the album,
// transparent is -1 for none, and picture is owned by WriteLayoutFile, which frees it.
struct PatternFrame {
    int index;
    COLORREF transparent;
    void* picture; // the picture file's bytes (a block)
};

// Bytes of a frame's picture for a pattern: the thumbnail's own JFIF or JPEG 2000 bytes, else its
// thumbnail saved as lossless JPEG (with a transparent colour) or JFIF at the album's quality.
static void* PatternPictureBytes(AlbumRecord* album, int i, COLORREF transparent)
{
    void* thumb = GetItemThumbnail(album, i);
    if (thumb && (IsJfifThumbnail(thumb) || IsJ2kThumbnail(thumb))) {
        // The thumbnail block starts with a 32-bit length and has the picture's bytes from byte 4
        // on; only those are copied.
        uint32_t length;
        memcpy(&length, thumb, 4);
        void* bytes = AllocPtr(length);
        if (bytes)
            memcpy(bytes, (const uint8_t*)thumb + 4, length);
        return bytes;
    }
    void* dib = GetItemThumbnailDib(album, i);
    if (!dib)
        return nullptr;
    char temp[MAX_PATH];
    void* bytes = nullptr;
    if (CreateZelmioTempFileName(ProgramState.TempFolder, temp)) {
        // Lossy JPEG would shift pixel values, and the transparent colour would no longer match,
        // so a picture with one is saved without loss.
        int saved = transparent != (COLORREF)-1 ? SaveDibWithLosslessJpeg(temp, dib)
                                                : SaveDibWithJFIF(temp, dib, album->jpegq);
        if (saved)
            LoadFile(temp, &bytes);
        // Deleted whether or not the save worked; the bytes are in memory by now.
        DeleteFileA(temp);
    }
    FreePtr(&dib);
    return bytes;
}

static void* SpreadPreviewBytes(AlbumRecord* album, int patternMode)
{
    album->plainMode = patternMode ? 2 : 1;
    void* shot = SnapshotWindowToDib(album->window, nullptr, 0);
    // Reset before the snapshot is tested, so that a failed one does not leave the window in its
    // plain drawing mode.
    album->plainMode = 0;
    if (!shot)
        return nullptr;
    RECT spread;
    HostGetSpreadRect(album, &spread);
    void* part = nullptr;
    // After a failed crop the whole snapshot serves as the preview. Either way part is the one
    // picture left to free.
    if (CropDib(shot, &spread, &part))
        FreePtr(&shot);
    else
        part = shot;
    void* fitted = GetJustifyedDib(part, 256, 256, 1, 1, 0);
    FreePtr(&part);
    if (!fitted)
        return nullptr;
    char temp[MAX_PATH];
    void* bytes = nullptr;
    if (CreateZelmioTempFileName(ProgramState.TempFolder, temp)) {
        if (SaveDibWithJ2kByQfactor(temp, fitted, 10))
            LoadFile(temp, &bytes);
        DeleteFileA(temp);
    }
    FreePtr(&fitted);
    return bytes;
}

// Collects the spread's records, pictures and preview, builds the complete file in memory and
// writes it to a temporary file, which is then copied to dest. An existing dest is thus not
// touched before the whole content is on disk.
int WriteLayoutFile(AlbumRecord* album, const char* dest, const char* source)
{
    if (!album->window || !album->items || album->frontCoverShown || album->backCoverShown)
        return 0;
    HWND owner = album->window;
    int first = GetSpreadFirstItem(album, album->spreadFirstItem);
    int n = CountSpreadItems(album, first);
    if (n <= 0)
        return 0;
    PatternFrame* frames = (PatternFrame*)AllocPtr(sizeof(PatternFrame) * (size_t)n);
    AlbumItemRecord* records = (AlbumItemRecord*)AllocPtr(sizeof(AlbumItemRecord) * (size_t)n);
    if (!frames || !records) {
        FreePtr(&frames);
        FreePtr(&records);
        ShowError(owner, IDS_OUT_OF_MEMORY);
        return 0;
    }
    // neither worker may touch the thumbnails or records while they are read
    HoldAlbumWorkers(album);
    int filled = 0;
    for (int i = 0; i < n; i++) {
        frames[i].index = first + i;
        frames[i].transparent = (COLORREF)-1;
        filled += IsItemFilled(album, first + i) ? 1 : 0;
    }
    // The question comes up only for a mixed spread. With none or all of the frames filled the
    // answer counts as no, and every frame is saved as a frame.
    int patternMode = filled > 0 && filled < n && AskQuestion(owner, IDS_SAVE_PAGE_PATTERN);
    int pictures = 0;
    if (patternMode)
        for (int i = 0; i < n; i++)
            if (IsItemFilled(album, first + i)) {
                // Filled frames are packed to the front of the array: with the second and fourth
                // of four filled, entries 0 and 1 hold them. An entry whose picture could not be
                // made stays in, with a null picture.
                frames[pictures].index = first + i;
                frames[pictures].transparent = HostGetItemTransparentColor(album, first + i);
                frames[pictures].picture =
                    PatternPictureBytes(album, first + i, frames[pictures].transparent);
                pictures++;
            }
    void* preview = SpreadPreviewBytes(album, patternMode);

    // In pattern mode the filled frames live on as pictures and only the empty ones as records.
    // Since fewer than n are filled, at least one record remains.
    int written = 0;
    for (int i = 0; i < n; i++)
        if (!patternMode || !IsItemFilled(album, first + i))
            records[written++] = album->items[first + i];
    LayoutPatternPiece pieces[LAYOUT_MAX_PATTERNS];
    int pieceCount = 0;
    ScopedMappedFile sourceViewScope;
    MappedFile& sourceView = sourceViewScope.view;
    // The source's pieces are used from this view, so it has to stay open until
    // BuildPageLayoutFile is done. Its patterns are kept in either mode and come first.
    int sourceOpen =
        source && source[0] && CheckFileExistence(source) == 1 && OpenMappedFile(source, &sourceView);
    if (sourceOpen)
        pieceCount = CollectSourcePatterns(sourceView.data, sourceView.size, pieces, LAYOUT_MAX_PATTERNS);
    // the new pictures follow, the last filled frame first; past 32 they are dropped
    for (int k = pictures - 1; k >= 0 && pieceCount < LAYOUT_MAX_PATTERNS; k--) {
        if (!frames[k].picture)
            continue;
        // The piece borrows the picture's bytes. With 30 source patterns and four new pictures
        // only the last two of the four get a place.
        LayoutPatternPiece* piece = &pieces[pieceCount++];
        piece->data = frames[k].picture;
        piece->size = (uint32_t)GetPtrLen(frames[k].picture);
        piece->transparentColor = (int32_t)frames[k].transparent;
        piece->rect = album->items[frames[k].index].frameSpec.frame;
    }
    size_t size = 0;
    void* image = BuildPageLayoutFile(records, written, preview, preview ? (uint32_t)GetPtrLen(preview) : 0,
                                      pieces, pieceCount, &size);
    if (sourceOpen)
        CloseMappedFile(&sourceView);
    int ok = 0;
    char temp[MAX_PATH];
    if (!image) {
        ShowError(owner, IDS_OUT_OF_MEMORY);
    } else if (!CreateZelmioTempFileName(ProgramState.TempFolder, temp)) {
        ShowFileCreateError(owner, temp);
    } else {
        HANDLE file = CreateTemporaryFile(temp);
        if (file == INVALID_HANDLE_VALUE) {
            ShowFileCreateError(owner, temp);
        } else {
            DWORD put = 0;
            // A short write, as on a full disk, can succeed with fewer bytes, so the count is
            // compared too.
            ok = WriteFile(file, image, (DWORD)size, &put, nullptr) && put == size;
            // Closed before the copy, which has to open the same file for reading.
            CloseHandle(file);
            if (ok)
                ok = CopyFileA(temp, dest, FALSE) != 0;
            DeleteFileA(temp);
            if (!ok)
                ShowError(owner, IDS_FILE_WRITE_FAILED);
        }
    }
    FreePtr(&image);
    // Frees by the frames, not by the pieces, so pictures that found no place among the pieces are
    // freed as well.
    for (int k = 0; k < pictures; k++)
        FreePtr(&frames[k].picture);
    FreePtr(&frames);
    FreePtr(&records);
    FreePtr(&preview);
    // No path returns between HoldAlbumWorkers and this line; a new early return there would leave
    // the workers held.
    ReleaseAlbumWorkers();
    return ok;
}

void DrawLayoutPictures(HDC dc, AlbumRecord* album, const char* path)
{
    ScopedMappedFile viewScope;
    MappedFile& view = viewScope.view;
    if (!OpenMappedFile(path, &view))
        return;
    LayoutPatternPiece pieces[LAYOUT_MAX_PATTERNS];
    // The pieces are read from the mapped file, so the view stays open until the last one is
    // drawn.
    int count = CollectSourcePatterns(view.data, view.size, pieces, LAYOUT_MAX_PATTERNS);
    // A zoom of 0 counts as 100. The width follows the scale of GetLayoutPictureRect, 915 pixels
    // at zoom 150, so that mirrored boxes stay inside the spread.
    int zoom = album->zoom ? album->zoom : 100;
    int spreadWidth = (int)(610.0 * zoom * 0.01 + 0.5);
    for (int i = 0; i < count; i++) {
        void* dib = DibFromMemoryImage(pieces[i].data, pieces[i].size);
        // The first picture that cannot be decoded ends the drawing; those before it stay.
        if (!dib)
            break;
        RECT box;
        GetLayoutPictureRect(&pieces[i].rect, zoom, IsRightToLeft(album), spreadWidth, &box);
        const BITMAPINFOHEADER* header = (const BITMAPINFOHEADER*)dib;
        // A negative height marks a DIB stored from the top row down; the size calculation needs
        // the plain number.
        int pw = header->biWidth, ph = header->biHeight < 0 ? -header->biHeight : header->biHeight;
        RECT fit = { 0, 0, pw, ph };
        GetJustifyedRect(&fit, box.right - box.left, box.bottom - box.top, 1);
        int w = fit.right - fit.left, h = fit.bottom - fit.top;
        // The fitted picture is centred in its box: 60 pixels wide in a box of 100, it starts 20
        // from the left.
        int x = box.left + (box.right - box.left - w) / 2, y = box.top + (box.bottom - box.top - h) / 2;
        // This mode drops pixels instead of blending them, so the transparent colour is not mixed
        // with its neighbours. The old mode is put back because the device context is the
        // caller's.
        int old = SetStretchBltMode(dc, COLORONCOLOR);
        MyDibBlt(dc, x, y, w, h, dib, 0, 0, pw, ph, 100, (COLORREF)pieces[i].transparentColor, 0);
        SetStretchBltMode(dc, old);
        FreePtr(&dib);
    }
    CloseMappedFile(&view);
}
