// Thumbnail blocks: JFIF or JPEG 2000 bytes after a u32 length, a packed DIB, an animation or the null mark.
#pragma once

struct AlbumRecord;

int IsJfifThumbnail(const void* block);
int IsJ2kThumbnail(const void* block);
void* GetItemThumbnailDib(AlbumRecord* album, int i); // a new DIB, null when none
