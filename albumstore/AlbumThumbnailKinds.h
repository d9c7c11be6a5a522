// What a thumbnail block holds, making thumbnails by the album's encoding, and drawing from them.
#pragma once
#include <windows.h>

struct AlbumRecord;

enum {
    THUMBNAIL_KIND_NONE = 0, // no block, or a damaged one
    THUMBNAIL_KIND_JFIF = 1,
    THUMBNAIL_KIND_J2K = 2,
    THUMBNAIL_KIND_NULL_MARK = 3, // the picture file itself is shown
    THUMBNAIL_KIND_ANIMATION = 4,
    THUMBNAIL_KIND_DIB = 5,
};
enum { NULL_THUMBNAIL_SIZE = 15 };
extern const char NullThumbnailMark[NULL_THUMBNAIL_SIZE + 1];

int IsNullThumbnail(const void* block);
int IsIntactPackedDib(const void* block); // header, colours and rows all inside the block
int GetThumbnailKind(const void* block);
int SetNullThumbnail(AlbumRecord* album, int i); // frees the old block; 1 ok

// Saves the DIB as JFIF (type 1) or JPEG 2000 (type 3) and gives a new block {u32 n, n bytes}; 1 ok.
int EncodeThumbnail(const void* dib, void** out, int quality, int type);
// Item i's thumbnail from the picture file or a given DIB (not freed); *animated 1 for an animation.
void* MakeItemThumbnail(HWND owner, AlbumRecord* album, int i, const char* path, const void* dib,
                        int* animated);
// Makes frame i's thumbnail again, or every frame's when i is -1. 1 done.
int RefreshAlbumThumbnails(HWND owner, AlbumRecord* album, int i);

// Item i's frame in pixels from the spread's top-left at the album's zoom (not mirrored); 0 without items.
int GetItemFramePixelRect(const AlbumRecord* album, int i, RECT* out);
int GetItemThumbnailSize(AlbumRecord* album, int i, SIZE* out); // zero sides come back as 1
// A new DIB of item i for drawing: a decoded, loaded or copied picture of its block; null when none.
// frame chooses the picture of an animation (-1 its current one).
void* GetItemThumbnailPicture(AlbumRecord* album, int i, int frame);
// The picture of a JFIF, JPEG 2000 or packed-DIB block that is whole; null for any other block.
void* DibFromStoredThumbnail(const void* block);
