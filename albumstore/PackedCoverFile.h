// Packed cover files (.zcv): one cover set, front, back and spine pictures, under a cover name.
#pragma once
#include <windows.h>
#include <stdint.h>

struct AlbumRecord;

#define PACKED_COVER_MAGIC "zelmio_packedcvr_0"
enum { PACKED_COVER_MAGIC_SIZE = 18, PACKED_COVER_NAME_SIZE = 258, PACKED_COVER_HEADER_SIZE = 300 };

struct PackedCoverHeader {
    char magic[PACKED_COVER_MAGIC_SIZE]; // no terminator
    char name[PACKED_COVER_NAME_SIZE];   // "<name>.jpg", zero-terminated
    uint32_t pictures[3][2];             // offset and size of front, back, spine
};
static_assert(sizeof(PackedCoverHeader) == PACKED_COVER_HEADER_SIZE, "layout");
static_assert(offsetof(PackedCoverHeader, pictures) == 276, "layout");

int IsPackedCoverFile(const char* path);
// Unpacks into the cover library (FRONT, BACK, SPINE under one name made unique in FRONT); 1 ok.
int ImportPackedCoverFile(HWND owner, const char* path);
// Writes the album's three cover files under the cover name (its extension made "jpg"); 1 ok. A
// name that does not fit the field is refused.
int WritePackedCoverFile(HWND owner, AlbumRecord* album, const char* coverName, const char* path);
