// Growing a memory block of items one at a time: the capacity doubles from 64 items.
#pragma once
#include "Common.h"

// Makes room for one more item past count; false (nothing changed) without memory.
template <typename T> bool GrowBlockForOneMore(T** block, int* capacity, int count)
{
    if (count < *capacity)
        return true;
    int grown = *capacity ? *capacity * 2 : 64;
    T* bigger = (T*)ReAllocPtr(*block, (size_t)grown * sizeof(T));
    if (!bigger)
        return false;
    *block = bigger;
    *capacity = grown;
    return true;
}
