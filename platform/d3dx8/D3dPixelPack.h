// Writing 24-bit (B, G, R) pixels into Direct3D surfaces of the formats a back buffer can have.
#pragma once
#include <windows.h>
#include <d3d8types.h>
#include <cstdint>

// 3 for R8G8B8, 2 for the 16-bit formats, 4 for every other format (written as 0x00RRGGBB).
int PixelBytesOf(D3DFORMAT format);
// One pixel at dst; alpha and unused top bits are 0.
void PackPixel(D3DFORMAT format, uint8_t b, uint8_t g, uint8_t r, uint8_t* dst);
// count pixels of a 24-bit row (B, G, R each) to dst
void PackRow(D3DFORMAT format, const uint8_t* bgr, int count, uint8_t* dst);
