// Textures from a picture in memory: a 24- or 32-bit uncompressed BMP file or packed DIB.
#pragma once
#include <windows.h>
#include <d3d8.h>
#include <cstddef>
#include <cstdint>

#define D3DX_DEFAULT ((UINT)-1)

// A parsed picture: rows top-down through RowOf, three or four bytes a pixel (B, G, R [, x]).
struct DibView {
    int width, height;
    int bytesPerPixel;
    int stride;
    bool bottomUp;
    const uint8_t* bits;
};
const uint8_t* DibRowOf(const DibView& dib, int y);
// 1 when data holds a whole picture of that kind, else 0.
int ParseDibImage(const uint8_t* data, size_t size, DibView* out);

// The picture scaled to width x height (D3DX_DEFAULT or 0: its own size, rounded up to powers of
// two when the device needs them) in one mip level. Pixels equal to colorKey (as 0xAARRGGBB,
// opaque when the key's alpha is 0xFF) get alpha 0 in formats with alpha. In the default pool the
// texture is filled through a system-memory copy.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            void* srcInfo, PALETTEENTRY* palette,
                                            IDirect3DTexture8** texture);
