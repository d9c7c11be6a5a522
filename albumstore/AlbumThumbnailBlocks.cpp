// Thumbnail blocks: JFIF or JPEG 2000 bytes after a u32 length, a packed DIB, an animation or the null mark.
#include "AlbumThumbnailBlocks.h"
#include "AlbumRecord.h"
#include "AlbumIndexFile.h"
#include <string.h>

static uint32_t ThumbnailPrefix(const void* block, size_t* total)
{
    *total = GetPtrLen(block);
    if (!block || *total < 8)
        return 0;
    uint32_t length;
    memcpy(&length, block, 4);
    return length <= *total - 4 ? length : 0;
}

int IsJfifThumbnail(const void* block)
{
    size_t total;
    uint32_t length = ThumbnailPrefix(block, &total);
    const uint8_t* p = (const uint8_t*)block + 4;
    return length >= 4 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF;
}

int IsJ2kThumbnail(const void* block)
{
    size_t total;
    uint32_t length = ThumbnailPrefix(block, &total);
    const uint8_t* p = (const uint8_t*)block + 4;
    return length >= 12 && ((p[0] == 0xFF && p[1] == 0x4F && p[2] == 0xFF && p[3] == 0x51) ||
                            (p[4] == 'j' && p[5] == 'P' && p[6] == ' ' && p[7] == ' '));
}

void* GetItemThumbnailDib(AlbumRecord* album, int i)
{
    void* block = GetItemThumbnail(album, i);
    if (!block)
        return nullptr;
    if (IsJfifThumbnail(block) || IsJ2kThumbnail(block)) {
        uint32_t length;
        memcpy(&length, block, 4);
        return DibFromMemoryImage((const uint8_t*)block + 4, length);
    }
    const BITMAPINFOHEADER* header = (const BITMAPINFOHEADER*)block;
    if (GetPtrLen(block) >= sizeof(*header) && header->biSize == sizeof(*header))
        return GetPtrCopy(block);
    return nullptr;
}
