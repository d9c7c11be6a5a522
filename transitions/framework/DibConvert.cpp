// Packed DIBs from and to GDI bitmaps, and bit-depth changes.
#include "TransitionDib.h"
#include "TransitionBlocks.h"
#include "GdiGuards.h"
#include <string.h>

// Moves pictures between GDI bitmaps and packed DIBs, which are one block of header, colour table
// and pixels. A change of depth goes through both directions: DibToBitmapHandle makes a screen
// bitmap and BitmapHandleToDib reads it back at the wanted depth. The remaining functions capture
// a DC, fill in a colour table and read the header of a bitmap file. Returned DIBs and bitmaps
// belong to the caller.
void* BitmapHandleToDib(HBITMAP bitmap, int compression, int bitCount, HPALETTE palette)
{
    if (!bitmap)
        return nullptr;
    BITMAP bm;
    if (!GetObjectA(bitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return nullptr;
    if (bitCount == 0)
        bitCount = bm.bmPlanes * bm.bmBitsPixel;
    ScreenDC screen;
    if (!screen.dc)
        return nullptr;
    HPALETTE oldPalette =
        SelectPalette(screen.dc, palette ? palette : (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE);
    RealizePalette(screen.dc);
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colours[256 + 3];
    } info;
    memset(&info, 0, sizeof(info));
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    info.h.biWidth = bm.bmWidth;
    info.h.biHeight = bm.bmHeight;
    info.h.biPlanes = 1;
    info.h.biBitCount = (WORD)bitCount;
    info.h.biCompression = (DWORD)compression;
    void* dib = nullptr;
    // Without a pixel buffer GetDIBits only fills in the header and, up to 8 bits, the colour
    // table behind it. That gives the sizes needed for the block.
    if (GetDIBits(screen.dc, bitmap, 0, bm.bmHeight, nullptr, (BITMAPINFO*)&info, DIB_RGB_COLORS)) {
        // When GDI gives no size it is worked out from the rows, with half as much again for
        // compressed data: 160 bytes become 240.
        if (info.h.biSizeImage == 0) {
            info.h.biSizeImage = (DWORD)DibRowBytes(bm.bmWidth, bitCount) * bm.bmHeight;
            if (compression != BI_RGB)
                info.h.biSizeImage = info.h.biSizeImage * 3 / 2;
        }
        size_t table = (size_t)DibColourTableBytes(&info.h);
        dib = AllocBlock(sizeof(BITMAPINFOHEADER) + table + info.h.biSizeImage);
        if (dib) {
            memcpy(dib, &info, sizeof(BITMAPINFOHEADER) + table);
            // The second call fetches the pixels, which start right behind the colour table.
            if (!GetDIBits(screen.dc, bitmap, 0, bm.bmHeight,
                           (uint8_t*)dib + sizeof(BITMAPINFOHEADER) + table, (BITMAPINFO*)dib,
                           DIB_RGB_COLORS))
                FreeBlock(&dib);
        }
    }
    SelectPalette(screen.dc, oldPalette, FALSE);
    return dib;
}

// The bitmap is made to suit the screen, so its depth need not be that of the DIB. The caller
// deletes it with DeleteObject.
HBITMAP DibToBitmapHandle(const void* dib)
{
    if (!DibIsUsable(dib))
        return nullptr;
    ScreenDC screen;
    if (!screen.dc)
        return nullptr;
    return CreateDIBitmap(screen.dc, (const BITMAPINFOHEADER*)dib, CBM_INIT, DibPixels(dib),
                          (const BITMAPINFO*)dib, DIB_RGB_COLORS);
}

// GDI does the colour matching on the way through a bitmap. Any depth other than 1, 4 or 8 becomes
// 24, so asking for 16 or 32 also gives 24.
void* ConvertDibBitCount(const void* dib, int bitCount)
{
    if (bitCount != 1 && bitCount != 4 && bitCount != 8)
        bitCount = 24;
    HBITMAP bitmap = DibToBitmapHandle(dib);
    if (!bitmap)
        return nullptr;
    void* out = BitmapHandleToDib(bitmap, BI_RGB, bitCount, nullptr);
    DeleteObject(bitmap);
    if (out && ((BITMAPINFOHEADER*)out)->biSizeImage == 0) {
        BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)out;
        h->biSizeImage = (DWORD)DibRowBytes(h->biWidth, h->biBitCount) * h->biHeight;
    }
    return out;
}

// An uncompressed 24-bit picture is copied rather than handed back, so the result can be freed
// without touching the input.
void* DibAs24Bit(const void* dib)
{
    if (!DibIsUsable(dib))
        return nullptr;
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib;
    if (h->biBitCount == 24 && h->biCompression == BI_RGB)
        return CopyDib(dib);
    return ConvertDibBitCount(dib, 24);
}

void* CaptureDcToDib(HDC dc, int w, int h)
{
    if (!dc || w <= 0 || h <= 0)
        return nullptr;
    MemoryBitmap copy(dc, w, h);
    if (!copy.Ok())
        return nullptr;
    BitBlt(copy.dc, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    // GetDIBits requires that the bitmap is not selected into a DC, so it is released before being
    // read.
    copy.Deselect();
    return BitmapHandleToDib(copy.bitmap, BI_RGB, 24, nullptr);
}

// The header must have room behind it for the full table: 2, 16 or 256 entries of 4 bytes. Other
// depths have no table and nothing is written.
void SetDefaultColourTable(BITMAPINFOHEADER* header, const void* source)
{
    if (!header)
        return;
    RGBQUAD* table = (RGBQUAD*)((uint8_t*)header + header->biSize);
    int bits = header->biBitCount;
    int sourceBits = source ? DibBitCount(source) : 0;
    if (bits == 1) {
        RGBQUAD black = { 0, 0, 0, 0 }, white = { 255, 255, 255, 0 };
        table[0] = black;
        table[1] = white;
    } else if ((bits == 4 || bits == 8) && sourceBits == bits) {
        const BITMAPINFOHEADER* s = (const BITMAPINFOHEADER*)source;
        // A source of the same depth hands on its own colours; it is read as a full table, 64
        // bytes for 4 bits and 1024 for 8.
        memcpy(table, (const uint8_t*)source + s->biSize, (size_t)(1 << bits) * 4);
    } else if (bits == 4 || bits == 8) {
        PALETTEENTRY entries[256];
        // If no halftone palette can be made, the entries stay zero and the table is all black.
        memset(entries, 0, sizeof(entries));
        if (bits == 4) {
            GetPaletteEntries((HPALETTE)GetStockObject(DEFAULT_PALETTE), 0, 16, entries);
        } else {
            ScreenDC screen;
            HPALETTE halftone = CreateHalftonePalette(screen.dc);
            if (halftone) {
                GetPaletteEntries(halftone, 0, 256, entries);
                DeleteObject(halftone);
            }
        }
        for (int i = 0; i < (1 << bits); i++) {
            // A palette entry starts with red and an RGBQUAD with blue, so the entries can't be
            // copied as blocks.
            RGBQUAD q = { entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0 };
            table[i] = q;
        }
    }
}

// Reads the 14 bytes in two parts, the 2-byte type mark and the 12 bytes after it, and fails when
// either comes up short. The position is noted before reading, so the caller can go back to it
// even after a failure.
BOOL ReadBitmapFileHeader(HANDLE file, uint8_t buffer[14], DWORD* position)
{
    if (position)
        *position = SetFilePointer(file, 0, nullptr, FILE_CURRENT);
    DWORD read = 0;
    if (!ReadFile(file, buffer, 2, &read, nullptr) || read != 2)
        return FALSE;
    return ReadFile(file, buffer + 2, 12, &read, nullptr) && read == 12;
}
