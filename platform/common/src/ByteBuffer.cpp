// The codecs' growing output buffer.
#include "PictureCodecs.h"
#include <stdlib.h>
#include <string.h>

// Collects codec output in a growing byte array in which earlier positions can be overwritten.
// Appends and the little-endian writers all go through WriteBytesAt. Its failed flag sticks and
// refuses later writes until FreeBuffer resets it, so a codec can test it once at the end.
bool AppendBytes(ByteBuffer* b, const void* bytes, size_t n)
{
    return WriteBytesAt(b, b->size, bytes, n);
}

bool WriteBytesAt(ByteBuffer* b, size_t pos, const void* bytes, size_t n)
{
    // Limiting both values to half the size range keeps pos + n from wrapping.
    if (b->failed || pos > ((size_t)-1) / 2 || n > ((size_t)-1) / 2) {
        b->failed = true;
        return false;
    }
    size_t end = pos + n;
    if (end > b->capacity) {
        // Doubling from 4096, an end of 10000 gives a capacity of 16384.
        size_t cap = b->capacity ? b->capacity : 4096;
        while (cap < end)
            cap *= 2;
        uint8_t* grown = (uint8_t*)realloc(b->data, cap);
        if (!grown) {
            b->failed = true;
            return false;
        }
        b->data = grown;
        b->capacity = cap;
    }
    // Writing at 14 with size 10 zeroes bytes 10 to 13, which realloc left undefined.
    if (pos > b->size)
        memset(b->data + b->size, 0, pos - b->size);
    if (n)
        memcpy(b->data + pos, bytes, n);
    if (end > b->size)
        b->size = end;
    return true;
}

void Put16LE(ByteBuffer* b, uint32_t v)
{
    uint8_t x[2] = { (uint8_t)v, (uint8_t)(v >> 8) };
    AppendBytes(b, x, 2);
}

void Put32LE(ByteBuffer* b, uint32_t v)
{
    uint8_t x[4] = { (uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24) };
    AppendBytes(b, x, 4);
}

void FreeBuffer(ByteBuffer* b)
{
    free(b->data);
    b->data = nullptr;
    b->size = b->capacity = 0;
    b->failed = false;
}
