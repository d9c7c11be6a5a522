// Texture making from BMP bytes.
#include "D3dx8Texture.h"
#include <cstring>
#include <vector>
#include "D3dPixelPack.h"

// Makes a one-level texture out of an uncompressed 24-bit or 32-bit bitmap in memory.
// ParseDibImage checks the header and describes the pixels as a DibView that points into the
// caller's bytes, so these must stay in place until the texture is filled.
// D3DXCreateTextureFromFileInMemoryEx then picks a size the device accepts, and FillTexture copies
// or resamples the rows and sets alpha from the colour key. Textures for the default pool are
// filled in system memory and uploaded.
static uint32_t Get32(const uint8_t* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

static uint16_t Get16(const uint8_t* p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}

// y counts from the top and is not checked. In a bottom-up image of height 4, y = 0 is stored row
// 3.
const uint8_t* DibRowOf(const DibView& dib, int y)
{
    int row = dib.bottomUp ? dib.height - 1 - y : y;
    return dib.bits + (size_t)row * dib.stride;
}

int ParseDibImage(const uint8_t* data, size_t size, DibView* out)
{
    size_t at = 0;
    size_t bitsAt = 0;
    if (!data)
        return 0;
    // A BMP file has a 14-byte header with the offset of the pixels at byte 10; without the "BM"
    // mark the data is taken to start at the info header.
    if (size >= 14 && data[0] == 'B' && data[1] == 'M') {
        bitsAt = Get32(data + 10);
        at = 14;
    }
    if (size - at < 40 || Get32(data + at) < 40)
        return 0;
    const uint8_t* h = data + at;
    int32_t width = (int32_t)Get32(h + 4), height = (int32_t)Get32(h + 8);
    uint16_t bitCount = Get16(h + 14);
    uint32_t compression = Get32(h + 16);
    // INT32_MIN is refused because its negation below would overflow.
    if (width <= 0 || height == 0 || height == INT32_MIN || width > 16384 || compression != BI_RGB ||
        (bitCount != 24 && bitCount != 32))
        return 0;
    if (!bitsAt)
        bitsAt = at + Get32(h); // a packed DIB: the bits follow the header
    out->width = width;
    out->height = height < 0 ? -height : height;
    out->bottomUp = height > 0;
    out->bytesPerPixel = bitCount / 8;
    // Rows are padded to 4 bytes: three 24-bit pixels take 9 bytes and a stride of 12.
    out->stride = (width * out->bytesPerPixel + 3) & ~3;
    // bitsAt is compared first so that the subtraction cannot wrap, and dividing by the stride
    // avoids an overflow in height times stride.
    if (out->height > 16384 || bitsAt > size || (size - bitsAt) / out->stride < (size_t)out->height)
        return 0;
    out->bits = data + bitsAt;
    return 1;
}

// 100 gives 128 and 64 stays 64; the result stops at 0x8000.
static UINT PowerOfTwoAtLeast(UINT n)
{
    UINT p = 1;
    while (p < n && p < 0x8000)
        p <<= 1;
    return p;
}

// Bilinear sample at (fx, fy) in source pixels
static void Sample(const DibView& dib, float fx, float fy, uint8_t bgr[3])
{
    int x0 = (int)fx, y0 = (int)fy;
    float ax = fx - x0, ay = fy - y0;
    // On the last column or row the neighbour is the pixel itself, so nothing past the edge is
    // read.
    int x1 = x0 + 1 < dib.width ? x0 + 1 : x0, y1 = y0 + 1 < dib.height ? y0 + 1 : y0;
    const uint8_t* r0 = DibRowOf(dib, y0);
    const uint8_t* r1 = DibRowOf(dib, y1);
    int n = dib.bytesPerPixel;
    for (int c = 0; c < 3; c++) {
        float top = r0[x0 * n + c] * (1 - ax) + r0[x1 * n + c] * ax;
        float bottom = r1[x0 * n + c] * (1 - ax) + r1[x1 * n + c] * ax;
        // Adding 0.5 makes the cast round to nearest.
        bgr[c] = (uint8_t)(top * (1 - ay) + bottom * ay + 0.5f);
    }
}

// Has to follow PackPixel, which leaves alpha 0; for A1R5G5B5 it just adds the top bit. Other
// formats are left alone.
static void SetAlpha(D3DFORMAT format, uint8_t* px, bool opaque)
{
    if (format == D3DFMT_A8R8G8B8)
        px[3] = opaque ? 0xFF : 0;
    else if (format == D3DFMT_A1R5G5B5 && opaque)
        px[1] |= 0x80;
}

static HRESULT FillTexture(IDirect3DTexture8* texture, const DibView& dib, UINT w, UINT h, D3DFORMAT format,
                           D3DCOLOR colorKey)
{
    D3DLOCKED_RECT locked;
    HRESULT hr = texture->LockRect(0, &locked, nullptr, 0);
    if (FAILED(hr))
        return hr;
    // A key with alpha 0 turns keying off.
    bool keyed = (colorKey >> 24) != 0;
    int step = PixelBytesOf(format);
    for (UINT y = 0; y < h; y++) {
        uint8_t* dst = (uint8_t*)locked.pBits + (size_t)y * locked.Pitch;
        // Maps the first row to the first and the last to the last: from 7 rows to 4, y = 3 gives
        // 3 * 6 / 3 = 6. A single row would divide by 0, so it takes row 0.
        float fy = h > 1 ? (float)y * (dib.height - 1) / (h - 1) : 0.0f;
        for (UINT x = 0; x < w; x++, dst += step) {
            float fx = w > 1 ? (float)x * (dib.width - 1) / (w - 1) : 0.0f;
            uint8_t bgr[3];
            if ((UINT)dib.width == w && (UINT)dib.height == h) {
                const uint8_t* src = DibRowOf(dib, y) + x * dib.bytesPerPixel;
                bgr[0] = src[0];
                bgr[1] = src[1];
                bgr[2] = src[2];
            } else {
                Sample(dib, fx, fy, bgr);
            }
            PackPixel(format, bgr[0], bgr[1], bgr[2], dst);
            // The key is compared with the sampled colour, before any loss to a 16-bit format. In
            // a resized image, blended edge pixels may no longer match it.
            D3DCOLOR rgb = ((D3DCOLOR)bgr[2] << 16) | ((D3DCOLOR)bgr[1] << 8) | bgr[0];
            SetAlpha(format, dst, !(keyed && rgb == (colorKey & 0xFFFFFF)));
        }
    }
    return texture->UnlockRect(0);
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD, DWORD, D3DCOLOR colorKey, void*, PALETTEENTRY*,
                                            IDirect3DTexture8** texture)
{
    *texture = nullptr;
    DibView dib;
    if (!device || !ParseDibImage((const uint8_t*)data, size, &dib))
        return D3DERR_INVALIDCALL;
    UINT w = (width == D3DX_DEFAULT || !width) ? (UINT)dib.width : width;
    UINT h = (height == D3DX_DEFAULT || !height) ? (UINT)dib.height : height;
    D3DCAPS8 caps;
    if (SUCCEEDED(device->GetDeviceCaps(&caps))) {
        if (caps.TextureCaps & D3DPTEXTURECAPS_POW2) {
            w = PowerOfTwoAtLeast(w);
            h = PowerOfTwoAtLeast(h);
        }
        // The limits come after the rounding, which can push a size past them.
        if (caps.MaxTextureWidth && w > caps.MaxTextureWidth)
            w = caps.MaxTextureWidth;
        if (caps.MaxTextureHeight && h > caps.MaxTextureHeight)
            h = caps.MaxTextureHeight;
    }
    // 24-bit textures are rare: take the 32-bit form then
    if (format == D3DFMT_R8G8B8)
        format = D3DFMT_X8R8G8B8;
    IDirect3DTexture8* filled = nullptr;
    // A default pool texture cannot in general be locked, so a system memory copy is filled and
    // UpdateTexture carries it over.
    D3DPOOL fillPool = pool == D3DPOOL_DEFAULT ? D3DPOOL_SYSTEMMEM : pool;
    HRESULT hr =
        device->CreateTexture(w, h, 1, pool == D3DPOOL_DEFAULT ? 0 : usage, format, fillPool, &filled);
    if (FAILED(hr))
        return hr;
    hr = FillTexture(filled, dib, w, h, format, colorKey);
    if (SUCCEEDED(hr) && pool == D3DPOOL_DEFAULT) {
        IDirect3DTexture8* target = nullptr;
        hr = device->CreateTexture(w, h, 1, usage, format, D3DPOOL_DEFAULT, &target);
        if (SUCCEEDED(hr))
            hr = device->UpdateTexture(filled, target);
        filled->Release();
        // From here filled is the default pool texture, or null if it could not be made, so the
        // cleanup below does not release the system memory copy twice.
        filled = target;
        if (FAILED(hr) && target) {
            target->Release();
            filled = nullptr;
        }
    }
    if (FAILED(hr)) {
        if (filled)
            filled->Release();
        return hr;
    }
    *texture = filled;
    return D3D_OK;
}
