// Memory blocks: global memory whose handle is its address (fit for SetClipboardData).
#pragma once

COMMON_API void* AllocPtr(size_t size); // zero-filled; 0 bytes gives an empty block; null = no memory
COMMON_API void* ReAllocPtr(void* block, size_t size); // may move; null on failure (the old block stays)
COMMON_API void FreePtr(void* variable); // takes the address of a pointer variable, frees, clears it
COMMON_API size_t GetPtrLen(const void* block);
COMMON_API void* GetPtrCopy(const void* block); // a new copy, null on failure
COMMON_API HGLOBAL PtrToHandle(void* block);    // takes over the block on success
COMMON_API void* PtrFromHandle(HGLOBAL handle); // a block copy of the handle's memory
