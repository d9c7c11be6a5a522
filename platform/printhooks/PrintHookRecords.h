// The range record of the driver-settings library: count and element size, then the address of
// the caller's values in a 4-byte word; the 64-bit build keeps the full address beside the record.
#pragma once
#include <stdint.h>
#include <stddef.h>

struct DriverRangeRecord {
    int16_t count;
    int16_t size;
    uint32_t values; // the address word
#ifdef _WIN64
    void* fullValues;
#endif
};
static_assert(offsetof(DriverRangeRecord, values) == 4, "layout");

inline void* RangeValues(const DriverRangeRecord* r)
{
#ifdef _WIN64
    return r->fullValues;
#else
    return (void*)(uintptr_t)r->values;
#endif
}
