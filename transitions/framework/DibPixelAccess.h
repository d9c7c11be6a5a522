// Reading and writing one pixel of a DIB row of any bit depth (palette index or packed value).
#pragma once
#include <stdint.h>
#include <string.h>

// Reads and writes single pixels within one DIB row that the caller has already located; neither
// function checks x against the row's length. A value from PixelAt can go straight to SetPixelAt
// at the same depth, be it a palette index or a packed colour.
inline uint32_t PixelAt(const uint8_t* row, int x, int bits)
{
    switch (bits) {
    // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    case 8: return row[x];
    case 16: return row[2 * x] | (row[2 * x + 1] << 8);
    case 24: return row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
    default:
        return row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16) | ((uint32_t)row[4 * x + 3] << 24);
    }
}

inline void SetPixelAt(uint8_t* row, int x, int bits, uint32_t v)
{
    switch (bits) {
    case 1: row[x >> 3] = (uint8_t)((row[x >> 3] & ~(0x80 >> (x & 7))) | ((v & 1) << (7 - (x & 7)))); break;
    case 4:
        row[x >> 1] =
            (uint8_t)((x & 1) ? ((row[x >> 1] & 0xF0) | (v & 15)) : ((row[x >> 1] & 0x0F) | ((v & 15) << 4)));
        break;
    case 8: row[x] = (uint8_t)v; break;
    case 16: row[2 * x] = (uint8_t)v, row[2 * x + 1] = (uint8_t)(v >> 8); break;
    case 24:
        row[3 * x] = (uint8_t)v, row[3 * x + 1] = (uint8_t)(v >> 8), row[3 * x + 2] = (uint8_t)(v >> 16);
        break;
    default: memcpy(row + 4 * x, &v, 4); break;
    }
}
