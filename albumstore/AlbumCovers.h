// An album's three cover files (front, back, spine), the cover styles of the album design pack or
// the program, and the composed preview of a whole cover set.
#pragma once
#include "albumstore/AlbumRecord.h"

enum { COVER_STYLE_COUNT = 7 };

// Slot sizes of a composed cover set at width W (0: the full 445 + 68 + 445 by 600).
struct CoverSetLayout {
    int coverWidth; // front and back
    int spineWidth;
    int height;
    int frontX;
};
CoverSetLayout GetCoverSetLayout(int width);

void EnsureAlbumCovers(AlbumRecord* album);
void SetAlbumCoverStyle(AlbumRecord* album, int style);
void* LoadAlbumFrontCoverDib(const AlbumRecord* album);
void* LoadAlbumBackCoverDib(const AlbumRecord* album);
void* LoadAlbumSpineDib(const AlbumRecord* album);
void* LoadDesignCoverDib(int style);
void* LoadDesignBackCoverDib(int style);
void* LoadDesignSpineDib(int style);
// back, spine and front drawn side by side (front left for right-to-left albums when mirrored)
void* ComposeCoverSet(const void* front, const void* spine, const void* back, int width, int mirrored);
void* MakeAlbumCoverSetDib(const AlbumRecord* album);
void* MakeDesignCoverSetDib(int style);
// Open album windows drop their cached page background and cover pictures (a new album pack).
void ForgetAlbumDesignCaches(void);
