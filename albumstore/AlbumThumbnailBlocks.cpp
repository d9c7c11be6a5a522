// Thumbnail blocks: JFIF or JPEG 2000 bytes after a u32 length, a packed DIB, an animation or the null mark.
#include "AlbumThumbnailBlocks.h"
#include "AlbumRecord.h"
#include "AlbumIndexFile.h"
#include "AlbumThumbnailKinds.h"
#include <string.h>

int IsJfifThumbnail(const void* block)
{
    size_t total = block ? GetPtrLen(block) : 0;
    return total > 13 && memcmp((const uint8_t*)block + 10, "JFIF", 4) == 0;
}

int IsJ2kThumbnail(const void* block)
{
    size_t total = block ? GetPtrLen(block) : 0;
    static const uint8_t kCodestream[4] = { 0xFF, 0x4F, 0xFF, 0x51 };
    return total > 8 && memcmp((const uint8_t*)block + 4, kCodestream, 4) == 0;
}

void* GetItemThumbnailDib(AlbumRecord* album, int i)
{
    return GetItemThumbnailPicture(album, i, 0);
}
