// Memory blocks of the plug-ins.
#include "TransitionBlocks.h"
#include <string.h>

// Hands out zero-filled blocks and asks the system for their size, so callers keep no length
// beside the pointer. Copying and resizing build on that size: a pointer it reports as 0 is not
// copied, and resizing it allocates afresh. The caller owns each returned block and gives it back
// through FreeBlock.
void* AllocBlock(size_t size)
{
    return GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size ? size : 1);
}

int FreeBlock(void* variable)
{
    if (!variable)
        return 0;
    void** slot = (void**)variable;
    // Clearing the variable makes a second call on it return 0 instead of freeing twice.
    void* block = *slot;
    *slot = nullptr;
    if (!block)
        return 0;
    GlobalFree(block);
    return 1;
}

size_t BlockSize(const void* block)
{
    if (!block || !GlobalHandle(block))
        return 0;
    return GlobalSize((HGLOBAL)block);
}

void* DuplicateBlock(const void* block)
{
    size_t size = BlockSize(block);
    if (!size)
        return nullptr;
    void* copy = AllocBlock(size);
    if (copy)
        memcpy(copy, block, size);
    return copy;
}

void* ResizeBlock(void* block, size_t size)
{
    size_t old = BlockSize(block);
    if (!old)
        return AllocBlock(size);
    if (old == size)
        return block;
    void* fresh = AllocBlock(size);
    if (!fresh)
        return nullptr;
    memcpy(fresh, block, old < size ? old : size);
    FreeBlock(&block);
    return fresh;
}

void* ResizeBlockRounded(void* block, size_t size, size_t step)
{
    if (step == 0)
        step = 1;
    // Rounds up: size 10 with step 4 gives 3 steps, 12 bytes; size 0 still gives one step.
    size_t steps = size ? (size + step - 1) / step : 1;
    return ResizeBlock(block, steps * step);
}
