// Facts about packed DIBs.
#include "TransitionDib.h"
#include "TransitionBlocks.h"
#include "TransitionLimits.h"
#include <string.h>

// Works out the layout of a packed DIB, that is header, colour table and rows in one stretch of
// memory, and allocates copies and new 24-bit pictures. The colour count gives the table size,
// which sets both where DibPixels points and, together with DibRowBytes, the total in DibBytes.
// DibIsUsable checks the header fields first and the total after them, and CopyDib relies on it.
// DibBytes and DibPixels read the header without a check of their own, so callers need a non-null,
// plausible DIB.
int DibColourCount(const void* header)
{
    if (!header)
        return 0;
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)header;
    // The older core header keeps its bit count at another offset, so it has to be read through
    // its own struct.
    if (h->biSize == sizeof(BITMAPCOREHEADER)) {
        int bits = ((const BITMAPCOREHEADER*)header)->bcBitCount;
        return bits >= 1 && bits <= 8 ? 1 << bits : 0;
    }
    // A stated count wins over the one implied by the depth: 4 bits with biClrUsed 0 give 16
    // entries, with biClrUsed 10 they give 10.
    if (h->biClrUsed)
        return h->biClrUsed > 256 ? 256 : (int)h->biClrUsed;
    return h->biBitCount >= 1 && h->biBitCount <= 8 ? 1 << h->biBitCount : 0;
}

int DibColourTableBytes(const void* header)
{
    if (!header)
        return 0;
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)header;
    int entries = DibColourCount(header);
    if (h->biSize == sizeof(BITMAPCOREHEADER))
        return entries * 3;
    // The 12 bytes are the three DWORD colour masks that stand between the header and the pixels.
    if (h->biCompression == BI_BITFIELDS)
        return entries * 4 + 12;
    return entries * 4;
}

static bool HasInfoHeader(const void* dib)
{
    if (!dib)
        return false;
    size_t size = BlockSize(dib);
    return size == 0 || size >= sizeof(BITMAPINFOHEADER); // not a block: trust the caller's header
}

int DibBoundsRect(const void* dib, RECT* rect)
{
    if (!rect || !HasInfoHeader(dib))
        return 0;
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib;
    SetRect(rect, 0, 0, h->biWidth, h->biHeight);
    return 1;
}

BOOL DibDimensions(const void* dib, int size[2])
{
    // Cleared first, so a refused DIB leaves 0 x 0 behind instead of old values.
    size[0] = size[1] = 0;
    if (!HasInfoHeader(dib))
        return FALSE;
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib;
    size[0] = h->biWidth;
    size[1] = h->biHeight;
    return size[0] > 0 && size[1] > 0;
}

int DibBitCount(const void* dib)
{
    return dib ? ((const BITMAPINFOHEADER*)dib)->biBitCount : 0;
}
int DibCompression(const void* dib)
{
    return dib ? (int)((const BITMAPINFOHEADER*)dib)->biCompression : 0;
}

int DibRowBytes(int width, int bitCount)
{
    // Rows are padded to whole DWORDs: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 is 4, so
    // the row takes 16 bytes.
    return (int)((((int64_t)width * bitCount + 31) / 32) * 4);
}

int64_t DibBytes(const void* dib)
{
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib;
    return (int64_t)h->biSize + DibColourTableBytes(h) +
           (int64_t)DibRowBytes(h->biWidth, h->biBitCount) * h->biHeight;
}

void* CopyDib(const void* dib)
{
    if (!DibIsUsable(dib))
        return nullptr;
    int64_t bytes = DibBytes(dib);
    void* copy = AllocBlock((size_t)bytes);
    if (copy)
        memcpy(copy, dib, (size_t)bytes);
    return copy;
}

bool DibIsUsable(const void* dib)
{
    if (!dib)
        return false;
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib;
    size_t block = BlockSize(dib);
    if (block && block < sizeof(BITMAPINFOHEADER))
        return false;
    if (h->biSize < sizeof(BITMAPINFOHEADER) || h->biSize > 124 || h->biPlanes != 1)
        return false;
    // A negative height would mean a top-down DIB. Refusing it lets the drawing and turning code
    // count rows from the bottom without a second case.
    if (h->biWidth <= 0 || h->biHeight <= 0 || h->biWidth > kMaxPictureSide || h->biHeight > kMaxPictureSide)
        return false;
    int bits = h->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    if (h->biCompression != BI_RGB && h->biCompression != BI_BITFIELDS)
        return false;
    if (h->biCompression == BI_BITFIELDS && bits != 16 && bits != 32)
        return false;
    if (h->biClrUsed > 256)
        return false;
    // Computed only now, since the size is meaningful only once the header, sides and depth have
    // passed the tests above.
    int64_t need = DibBytes(dib);
    if (need > kMaxDibBytes)
        return false;
    // A block must hold at least what its header claims; for memory that is not a block, the
    // header is all there is to go by.
    return block == 0 || (int64_t)block >= need;
}

uint8_t* DibPixels(const void* dib)
{
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib;
    return (uint8_t*)dib + h->biSize + DibColourTableBytes(h);
}

void* NewDib24(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        return nullptr;
    int64_t bytes = (int64_t)DibRowBytes(width, 24) * height;
    if (bytes + 40 > kMaxDibBytes)
        return nullptr;
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)AllocBlock((size_t)(bytes + sizeof(BITMAPINFOHEADER)));
    if (!h)
        return nullptr;
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = 24;
    h->biCompression = BI_RGB;
    h->biSizeImage = (DWORD)bytes;
    return h;
}
