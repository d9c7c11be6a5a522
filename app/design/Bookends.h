// Bookends: a plain picture named bookend*, or an animated bookend file of equally sized 24-bit frames.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdint.h>

struct AnimatedBookendHeader {
    char magic[24]; // "Zelmio_AnimatedBookend" and zeros
    uint32_t frameCount;
    uint32_t frameWidth;
    uint32_t frameHeight;
    uint32_t delay; // milliseconds between frames
};
static_assert(sizeof(AnimatedBookendHeader) == 40, "layout");
static_assert(offsetof(AnimatedBookendHeader, frameCount) == 24, "layout");
static_assert(offsetof(AnimatedBookendHeader, delay) == 36, "layout");

enum { ANIMATED_BOOKEND_HEADER_SIZE = 40, ANIMATED_BOOKEND_MAX_DELAY = 60000 };

// Checks a whole animated bookend file image: the header, at least one frame, and that each of the
// (size - 40) / count bytes holds a packed 24-bit DIB of the header's size. 1 and the header when sound.
int ParseAnimatedBookend(const uint8_t* data, size_t size, AnimatedBookendHeader* header, size_t* frameBytes);

int IsAnimatedBookendFile(const char* path);
int IsBookendFile(const char* path);
int LocateBookend(char* out);
void SaveBookendChoice(const char* path);
void SelectBookend(const char* path);
int FindInstalledBookend(const char* path, char* out);
void InstallBookend(const char* path);
