// The older scrapbook formats: single scrap atom files left in the Scrap folder, and MMscrap
// scrapbook files. Their pictures become linked items with the thumbnails the files carry.
#pragma once
#include <windows.h>
#include <stdint.h>

struct AlbumRecord;

enum { SCRAP_ATOM_MAGIC_SIZE = 10, SCRAP_PATH_SIZE = 260, SCRAP_THUMB_MAX = 0xC000 };

#pragma pack(push, 1)
struct ScrapAtomFile {
    char magic[SCRAP_ATOM_MAGIC_SIZE]; // "Scrap_Atom" or "ScrapAtom1", no terminator
    char path[SCRAP_PATH_SIZE];
    uint32_t thumbnailLength; // the thumbnail block follows
};
struct ScrapFileHeader {
    char magic[8]; // "MMscrap" and its zero
    int32_t count;
};
struct ScrapRecordHeader {
    int32_t size; // of the whole record, this header included
    char path[SCRAP_PATH_SIZE];
};
#pragma pack(pop)
static_assert(sizeof(ScrapAtomFile) == 274, "layout");
static_assert(offsetof(ScrapAtomFile, thumbnailLength) == 270, "layout");
static_assert(sizeof(ScrapFileHeader) == 12, "layout");
static_assert(sizeof(ScrapRecordHeader) == 264, "layout");

int IsScrapbookAlbum(const AlbumRecord* album);
// With neither out only the magic is tested; path (260 bytes) must not be empty; the thumbnail is
// a new block the caller owns. 1 ok; on failure no block is left.
int ReadScrapAtomFile(const char* file, char* path, void** thumbnail);
// The collection at shelf opening: every atom file of <install>\Scrap into a new scrapbook album
// at the front of the shelf; the folder is emptied whatever happened.
int ImportScrapAtoms(HWND owner);
int IsScrapFile(const char* path);
// Into the album's empty frames (grown first when they are too few): 1 done or aborted, 0 failed.
int ImportScrapFile(HWND owner, const char* path, AlbumRecord* album);
