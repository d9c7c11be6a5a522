// The flat pictures of a turn (the captured screen and the uncovered part of the new spread):
// top-down 24-bit DIBs copied pixel by pixel into the locked back buffer.
#pragma once
#include <windows.h>
#include <d3d8.h>
#include <cstdint>
#include <vector>

struct FlatImage {
    std::vector<uint8_t> dib;                // 40-byte header (negative height) and rows padded to 4 bytes
    int x = 0, y = 0, width = 0, height = 0; // destination in the back buffer
    bool Present() const { return !dib.empty(); }
};

// The DIB of a bitmap through the desktop DC: PAGER_OK, PAGER_NO_MEMORY or PAGER_CAPTURE_FAILED.
int MakeFlatImage(FlatImage* image, HBITMAP bitmap, int x, int y, int width, int height);
void FreeFlatImage(FlatImage* image);
// Copies the image into a locked surface of the given size, format and pitch.
void CopyFlatImageToSurface(const FlatImage& image, uint8_t* bits, int pitch, int surfaceWidth,
                            int surfaceHeight, D3DFORMAT format);
// Through the device's back buffer: 1 done, 0 failed.
int CopyFlatImage(IDirect3DDevice8* device, const FlatImage& image, int bufferWidth, int bufferHeight,
                  D3DFORMAT format);
