// The cover preview of an album file: its three stored covers composed, read without the import.
#include "AlbumFileCovers.h"
#include "AlbumCovers.h"
#include "AlbumFileImport.h"
#include "MessageBoxes.h"
#include "StoredFileUnits.h"
#include "StringIds.h"
#include <string.h>

namespace {

// One stored cover: its present flag and, when set, its bytes as a picture; null when absent or
// unreadable (*bad tells which).
void* ReadCover(HANDLE file, uint64_t end, bool* bad)
{
    uint32_t present = 0, length = 0;
    // A cover is stored as a four-byte flag, then, if that is set, a four-byte length and the
    // picture bytes. Each part is checked against the space left before it is read.
    if (end - GetFilePosition(file) < 4 || !ReadWhole(file, &present, 4)) {
        *bad = true;
        return nullptr;
    }
    // An absent cover is a normal case: null is returned and bad stays unset, so the caller can go
    // on to the next one.
    if (!present)
        return nullptr;
    if (end - GetFilePosition(file) < 4 || !ReadWhole(file, &length, 4) ||
        length > end - GetFilePosition(file)) {
        *bad = true;
        return nullptr;
    }
    // The length has been held against the rest of the file by now, so a damaged value cannot ask
    // for a block larger than the file.
    void* bytes = AllocPtr(length);
    void* dib = bytes && ReadWhole(file, bytes, length) ? DibFromMemoryImage(bytes, length) : nullptr;
    // Once a cover is marked as present, running out of memory, a short read and an undecodable
    // picture all count as unreadable.
    if (!bytes || !dib)
        *bad = true;
    FreePtr(&bytes);
    return dib;
}

void Place(HDC dc, const void* dib, int x, int w, int h)
{
    SIZE size;
    if (dib && GetDibSize(dib, &size))
        StretchDibBlt(dc, x, 0, w, h, dib, 0, 0, size.cx, size.cy);
}

} // namespace

void* ReadAlbumFileCovers(const char* path, int* lockedOut, void* headerOut)
{
    uint8_t* buffer = (uint8_t*)AllocPtr(ALBUM_FILE_HEADER_BUFFER);
    if (!buffer)
        return nullptr;
    // Cleared early, so a caller whose file turns out not to be an album file gets zeros rather
    // than old contents.
    if (headerOut)
        memset(headerOut, 0, ALBUM_FILE_HEADER_SIZE);
    int version = 0;
    DWORD offset = 0;
    if (!GetAlbumFileHeader(path, buffer, &version, nullptr, 0, nullptr, &offset)) {
        FreePtr(&buffer);
        ShowError(nullptr, IDS_NOT_ALBUM_FILE);
        return nullptr;
    }
    AlbumFileHeader* h = (AlbumFileHeader*)buffer;
    if (headerOut)
        memcpy(headerOut, h, ALBUM_FILE_HEADER_SIZE);
    // A locked file differs in the eight bytes of its magic, so no password is needed to tell.
    int locked = !memcmp(h->magic, ALBUM_FILE_LOCKED_MAGIC, 8);
    if (lockedOut)
        *lockedOut = locked;
    // Both values are copied out because h points into the buffer freed on the next line.
    int style = h->coverStyle, rightToLeft = h->PgngOrdr != 0;
    FreePtr(&buffer);
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    // The last four bytes of the file are kept out of the readable range; a file shorter than that
    // gets an empty range.
    uint64_t size = GetOpenFileSize(file), end = size >= 4 ? size - 4 : 0;
    void* covers[3] = {}; // front, back, spine
    bool bad = false;
    // the first separator after the header: a later copy inside a picture is no cover section
    if (SetFilePosition(file, offset) && FindSeparatorForward(nullptr, file, ALBUM_COVER_SEPARATOR)) {
        // The covers follow one another and each read starts where the last one ended, so nothing
        // after a bad cover could be located.
        for (int k = 0; k < 3 && !bad; k++)
            covers[k] = ReadCover(file, end, &bad);
    } else {
        bad = true;
    }
    CloseHandle(file);
    void* result = nullptr;
    SIZE front, back, spine;
    // There are three outcomes: a complete set is composed, a readable file lacking a cover gets
    // its style's preview, and an unreadable one gives null. The heights are tested because they
    // are divisors below.
    if (!bad && covers[0] && covers[1] && covers[2] && GetDibSize(covers[0], &front) &&
        GetDibSize(covers[1], &back) && GetDibSize(covers[2], &spine) && front.cy > 0 && back.cy > 0 &&
        spine.cy > 0) {
        int H = front.cy;
        // Spine and back are scaled to the front's height with their proportions kept: at H = 600
        // a spine of 34 by 300 becomes 600 * 34 / 300 = 68 wide.
        int s = H * spine.cx / spine.cy, b = H * back.cx / back.cy;
        HDC screen = GetDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, front.cx + s + b, H);
        HDC dc = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        if (bitmap && dc) {
            HGDIOBJ old = SelectObject(dc, bitmap);
            RECT all = { 0, 0, front.cx + s + b, H };
            FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
            // For right-to-left binding the order is front, spine, back; otherwise back, spine,
            // front. Each x is the sum of the widths already placed.
            if (rightToLeft) {
                Place(dc, covers[0], 0, front.cx, H);
                Place(dc, covers[2], front.cx, s, H);
                Place(dc, covers[1], front.cx + s, b, H);
            } else {
                Place(dc, covers[1], 0, b, H);
                Place(dc, covers[2], b, s, H);
                Place(dc, covers[0], b + s, front.cx, H);
            }
            SelectObject(dc, old);
            result = DibFromBitmap(bitmap, nullptr, 24);
        }
        if (dc)
            DeleteDC(dc);
        if (bitmap)
            DeleteObject(bitmap);
    } else if (!bad) {
        result = MakeDesignCoverSetDib(style);
    }
    // Runs for each outcome, including a set broken off half way. The reference makes FreePtr work
    // on the array's own entries.
    for (void*& c : covers)
        FreePtr(&c);
    return result;
}
