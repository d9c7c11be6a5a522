// One item's thumbnail straight from a closed album's MMalbum, without loading its items.
#pragma once
#include <stddef.h>
#include <stdint.h>

struct AlbumRecord;

// The thumbnail bytes of item in an index image; 0 when the index is unknown, too short or the item
// has none. *thumb points into data.
int FindIndexThumbnail(const uint8_t* data, size_t size, int item, const uint8_t** thumb,
                       uint32_t* thumbSize);
// A new DIB of the item's thumbnail read from the album's index; null when there is none.
void* ReadItemThumbnailFromIndex(AlbumRecord* album, int item);
