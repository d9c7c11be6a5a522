// The spread page file: one whole spread of an album (every frame's record, thumbnail, picture,
// memo and sound, and the spread's background) in one memory block, the clipboard's album_pages.
#pragma once
#include <stdint.h>

struct AlbumRecord;

#define SPREAD_PAGE_MAGIC "zelmio_spreadpagefile001"
enum { SPREAD_PAGE_MAGIC_SIZE = 24, SPREAD_PAGE_HEADER_SIZE = 32, SPREAD_BACKGROUND_KIND = 164 };

struct SpreadPageHeader {
    char magic[SPREAD_PAGE_MAGIC_SIZE]; // no terminator
    uint32_t records;                   // frames of the spread + the background record
    int32_t pageCfgChecksum;            // of the source album's PageCfg
};
static_assert(sizeof(SpreadPageHeader) == SPREAD_PAGE_HEADER_SIZE, "layout");

// Builds the file for the spread the album window shows, as a new block in *blockOut; 1 ok.
int WriteSpreadPageFile(AlbumRecord* album, void** blockOut);
// Inserts the spread held in block before the shown spread; 1 ok. A block that is not whole (a
// piece running past its end, a name that would leave the album folder) changes nothing.
int ReadSpreadPageFile(AlbumRecord* album, const void* block);
