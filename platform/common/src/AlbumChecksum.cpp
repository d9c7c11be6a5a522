// Checksums of stored pieces: a wrapping sum of the byte values.
#include "Common.h"

COMMON_API uint32_t CalcCheckSum(const void* data, size_t size)
{
    const uint8_t* p = (const uint8_t*)data;
    uint32_t sum = 0;
    if (!p)
        return 0;
    for (size_t i = 0; i < size; i++)
        sum += p[i];
    return sum;
}
