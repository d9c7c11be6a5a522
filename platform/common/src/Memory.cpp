// Memory blocks as fixed global memory: the handle is the address.
#include "Common.h"
#include <string.h>

COMMON_API void* AllocPtr(size_t size)
{
    return (void*)GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size);
}

COMMON_API void* ReAllocPtr(void* block, size_t size)
{
    if (!block)
        return AllocPtr(size);
    size_t old = GlobalSize((HGLOBAL)block);
    void* grown = (void*)GlobalReAlloc((HGLOBAL)block, size, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (grown && size > old)
        memset((char*)grown + old, 0, size - old);
    return grown;
}

COMMON_API void FreePtr(void* variable)
{
    void** p = (void**)variable;
    if (p && *p) {
        GlobalFree((HGLOBAL)*p);
        *p = nullptr;
    }
}

COMMON_API size_t GetPtrLen(const void* block)
{
    return block ? GlobalSize((HGLOBAL)block) : 0;
}

COMMON_API void* GetPtrCopy(const void* block)
{
    if (!block)
        return nullptr;
    size_t size = GetPtrLen(block);
    void* copy = AllocPtr(size);
    if (copy)
        memcpy(copy, block, size);
    return copy;
}

COMMON_API HGLOBAL PtrToHandle(void* block)
{
    return (HGLOBAL)block;
}

COMMON_API void* PtrFromHandle(HGLOBAL handle)
{
    if (!handle)
        return nullptr;
    size_t size = GlobalSize(handle);
    const void* src = GlobalLock(handle);
    if (!src)
        return nullptr;
    void* copy = AllocPtr(size);
    if (copy)
        memcpy(copy, src, size);
    GlobalUnlock(handle);
    return copy;
}
