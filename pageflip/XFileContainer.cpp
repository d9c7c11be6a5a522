// The X-file header ("xof 0303bzip0032") and the MSZIP chunk list behind it: the total size with
// the header, then per chunk its unpacked size, its packed size and the packed bytes ("CK" first).
#include "XFileContainer.h"
#include <cstring>

static uint32_t Get32(const uint8_t* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

static uint16_t Get16(const uint8_t* p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}

int CheckXFileContainer(const uint8_t* data, size_t size)
{
    if (!data || size < 16 || memcmp(data, "xof ", 4) != 0)
        return 0;
    if (memcmp(data + 4, "0302", 4) != 0 && memcmp(data + 4, "0303", 4) != 0)
        return 0;
    if (memcmp(data + 12, "0032", 4) != 0 && memcmp(data + 12, "0064", 4) != 0)
        return 0;
    const uint8_t* kind = data + 8;
    if (memcmp(kind, "txt ", 4) == 0 || memcmp(kind, "bin ", 4) == 0)
        return 1;
    if (memcmp(kind, "tzip", 4) != 0 && memcmp(kind, "bzip", 4) != 0)
        return 0;
    if (size < 20)
        return 0;
    uint32_t total = Get32(data + 16);
    if (total < 16)
        return 0;
    size_t at = 20;
    uint64_t unpacked = 0;
    while (at < size) {
        if (size - at < 4)
            return 0;
        uint16_t chunk = Get16(data + at), packed = Get16(data + at + 2);
        at += 4;
        if (packed < 2 || size - at < packed || data[at] != 'C' || data[at + 1] != 'K')
            return 0;
        at += packed;
        unpacked += chunk;
    }
    return unpacked == total - 16u ? 1 : 0;
}
