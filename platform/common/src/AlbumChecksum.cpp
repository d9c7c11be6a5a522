// Checksums of stored pieces: a wrapping sum of the byte values.
#include "Common.h"
#include <string.h>

COMMON_API uint32_t CalcCheckSum(const void* data, size_t size)
{
    const uint8_t* p = (const uint8_t*)data;
    uint32_t sum = 0;
    if (!p)
        return 0;
    // eight bytes at a time: the byte pairs of each word add up in four 16-bit lanes, emptied before
    // they can overflow (128 words add at most 128 x 510)
    const uint64_t low = 0x00FF00FF00FF00FFull;
    while (size >= 8) {
        size_t words = size / 8 < 128 ? size / 8 : 128;
        uint64_t lanes = 0;
        for (size_t w = 0; w < words; w++) {
            uint64_t v;
            memcpy(&v, p + w * 8, 8);
            lanes += (v & low) + ((v >> 8) & low);
        }
        sum += (uint32_t)((lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) + (lanes >> 48));
        p += words * 8;
        size -= words * 8;
    }
    for (size_t i = 0; i < size; i++)
        sum += p[i];
    return sum;
}

// The same sum over a whole file, read in pieces; 0 when it cannot be read.
COMMON_API int32_t CalcFileCheckSum(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    uint8_t piece[65536];
    uint32_t sum = 0;
    DWORD got = 0;
    while (ReadFile(file, piece, sizeof(piece), &got, nullptr) && got)
        sum += CalcCheckSum(piece, got);
    CloseHandle(file);
    return (int32_t)sum;
}
