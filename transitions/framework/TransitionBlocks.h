// Memory blocks of the plug-ins: fixed, zero-filled global memory whose pointer is its handle.
#pragma once
#include <windows.h>
#include <stddef.h>

void* AllocBlock(size_t size); // size 0 gives 1 byte; null when out of memory
int FreeBlock(void* variable); // takes the address of a block variable, frees it and clears the variable
size_t BlockSize(const void* block); // 0 for null or a pointer that is no global block
void* DuplicateBlock(const void* block);
void* ResizeBlock(void* block, size_t size); // replaces the block; null on failure (the old one stays)
void* ResizeBlockRounded(void* block, size_t size, size_t step);
