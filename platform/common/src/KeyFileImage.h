// Key file images in memory: what the file functions and the picture readers share.
#pragma once
#include <stddef.h>
#include <stdint.h>

// The kind of a file image as IsKeyFile tells it.
int KeyFileKindOfImage(const uint8_t* data, size_t size);
// The plain bytes of a key file image into a new block (*plain, *plainSize; AllocPtr); 1 ok.
int DecodeKeyFileImage(const uint8_t* data, size_t size, void** plain, size_t* plainSize);
