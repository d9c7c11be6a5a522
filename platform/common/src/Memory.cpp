// Memory blocks as fixed global memory: the handle is the address.
#include "Common.h"
#include <mutex>
#include <set>
#include <string.h>

// The system gives a zero-size block one byte; these blocks are empty all the same.
static std::mutex g_emptyLock;
// Created at the first zero-size block; while it is null no block counts as empty. The lock guards
// the pointer as well as the set.
static std::set<const void*>* g_emptyBlocks;

static void MarkEmpty(const void* block, bool empty)
{
    std::lock_guard<std::mutex> hold(g_emptyLock);
    if (empty) {
        if (!g_emptyBlocks)
            g_emptyBlocks = new std::set<const void*>;
        g_emptyBlocks->insert(block);
    } else if (g_emptyBlocks) {
        g_emptyBlocks->erase(block);
    }
}

static bool IsEmptyBlock(const void* block)
{
    std::lock_guard<std::mutex> hold(g_emptyLock);
    return g_emptyBlocks && g_emptyBlocks->count(block);
}

COMMON_API void* AllocPtr(size_t size)
{
    void* block = (void*)GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size);
    if (block && !size)
        MarkEmpty(block, true);
    return block;
}

COMMON_API void* ReAllocPtr(void* block, size_t size)
{
    if (!block)
        return AllocPtr(size);
    // Must be read before the reallocation, after which the old address may no longer be valid.
    size_t old = GetPtrLen(block);
    void* grown = (void*)GlobalReAlloc((HGLOBAL)block, size, GMEM_MOVEABLE | GMEM_ZEROINIT);
    // The old block is still valid and still the caller's, so the result must not overwrite the
    // only pointer to it.
    if (!grown)
        return nullptr;
    // The old address may be handed out again for a block with contents, which a stale mark would
    // report as empty.
    MarkEmpty(block, false);
    if (!size)
        MarkEmpty(grown, true);
    // An empty block grown to 10 already had one system byte, which GMEM_ZEROINIT does not clear;
    // starting at the logical size 0 covers it.
    if (size > old)
        memset((char*)grown + old, 0, size - old);
    return grown;
}

COMMON_API void FreePtr(void* variable)
{
    void** p = (void**)variable;
    if (p && *p) {
        MarkEmpty(*p, false);
        GlobalFree((HGLOBAL)*p);
        *p = nullptr;
    }
}

COMMON_API size_t GetPtrLen(const void* block)
{
    if (!block || IsEmptyBlock(block))
        return 0;
    return GlobalSize((HGLOBAL)block);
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
    // The new owner frees the handle without FreePtr, so the mark has to go now.
    MarkEmpty(block, false);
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
