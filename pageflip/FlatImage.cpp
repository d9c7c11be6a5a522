// Flat images: made through GetDIBits, copied into the back buffer by its pixel format.
#include "FlatImage.h"
#include <cstring>
#include "D3dPixelPack.h"
#include "PageFlipApi.h"

// Captures a bitmap into memory as 24-bit rows and later writes those rows, clipped but never
// scaled, into a Direct3D surface. MakeFlatImage fills the buffer and the destination rectangle;
// CopyFlatImage locks the back buffer and leaves clipping and pixel conversion to
// CopyFlatImageToSurface. An empty buffer marks an image as absent, which is the state
// FreeFlatImage restores and the copy skips.
void FreeFlatImage(FlatImage* image)
{
    image->dib.clear();
    image->dib.shrink_to_fit();
    image->x = image->y = image->width = image->height = 0;
}

int MakeFlatImage(FlatImage* image, HBITMAP bitmap, int x, int y, int width, int height)
{
    // The old picture goes first, so a failed capture leaves no stale image behind.
    FreeFlatImage(image);
    BITMAP info;
    if (!GetObjectA(bitmap, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight == 0)
        return PAGER_CAPTURE_FAILED;
    int rows = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives
    // 16.
    size_t stride = ((size_t)info.bmWidth * 3 + 3) & ~(size_t)3;
    try {
        image->dib.assign(40 + stride * rows, 0);
    } catch (...) {
        return PAGER_NO_MEMORY;
    }
    BITMAPINFOHEADER* header = (BITMAPINFOHEADER*)image->dib.data();
    header->biSize = 40;
    header->biWidth = info.bmWidth;
    header->biHeight = -rows; // top-down
    header->biPlanes = 1;
    header->biBitCount = 24;
    header->biCompression = BI_RGB;
    HDC desktop = GetDC(GetDesktopWindow());
    // A 24-bit DIB needs no colour table, so the pixels start right after the 40-byte header. The
    // bitmap must not be selected into a device context during this call.
    int got = desktop ? GetDIBits(desktop, bitmap, 0, rows, image->dib.data() + 40, (BITMAPINFO*)header,
                                  DIB_RGB_COLORS)
                      : 0;
    if (desktop)
        ReleaseDC(GetDesktopWindow(), desktop);
    if (got != rows) {
        FreeFlatImage(image);
        return PAGER_CAPTURE_FAILED;
    }
    image->x = x;
    image->y = y;
    image->width = width;
    image->height = height;
    return PAGER_OK;
}

void CopyFlatImageToSurface(const FlatImage& image, uint8_t* bits, int pitch, int surfaceWidth,
                            int surfaceHeight, D3DFORMAT format)
{
    if (!image.Present())
        return;
    const BITMAPINFOHEADER* header = (const BITMAPINFOHEADER*)image.dib.data();
    int imageWidth = header->biWidth;
    int imageRows = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    size_t stride = ((size_t)imageWidth * 3 + 3) & ~(size_t)3;
    const uint8_t* rows = image.dib.data() + 40;
    // Limited to the destination rectangle, the image and the surface
    int width = image.width < imageWidth ? image.width : imageWidth;
    int height = image.height < imageRows ? image.height : imageRows;
    int step = PixelBytesOf(format);
    for (int y = 0; y < height; y++) {
        int ty = image.y + y;
        if (ty < 0 || ty >= surfaceHeight)
            continue;
        // x0 and x1 are source columns. With x = -10 and width 50, columns 10 to 49 go to surface
        // column 0 onwards; with x = 600, width 100 and a 640-pixel surface, x1 becomes 40.
        int x0 = image.x < 0 ? -image.x : 0;
        int x1 = width;
        if (image.x + x1 > surfaceWidth)
            x1 = surfaceWidth - image.x;
        if (x1 <= x0)
            continue;
        PackRow(format, rows + y * stride + x0 * 3, x1 - x0,
                bits + (size_t)ty * pitch + (image.x + x0) * step);
    }
}

// The buffer size passed in is the only bound on the writes, so it must match the real back
// buffer. An absent image still returns 1 once the lock succeeds.
int CopyFlatImage(IDirect3DDevice8* device, const FlatImage& image, int bufferWidth, int bufferHeight,
                  D3DFORMAT format)
{
    IDirect3DSurface8* surface = nullptr;
    if (FAILED(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface)) || !surface)
        return 0;
    D3DLOCKED_RECT locked;
    int ok = 0;
    if (SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_NOSYSLOCK))) {
        CopyFlatImageToSurface(image, (uint8_t*)locked.pBits, locked.Pitch, bufferWidth, bufferHeight,
                               format);
        surface->UnlockRect();
        ok = 1;
    }
    // GetBackBuffer added a reference, which has to be given back whether or not the lock
    // succeeded.
    surface->Release();
    return ok;
}
