// Album files and stored file units: the fixed records of the album file (.abm, or the same data
// after the stub of a self-running album program), the unit header of stored folders, and the
// readers that recognise them.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "AlbumFormats.h"

#define STORED_UNIT_MAGIC       "serializeedfileunit1"
#define ALBUM_FILE_MAGIC        "EXalb12"
#define ALBUM_FILE_LOCKED_MAGIC "EXlka12"
#define ALBUM_STUB_SEPARATOR    "zelmio_abmstub_separator"
#define ALBUM_COVER_SEPARATOR   ">>>bcrceparator<<<"
#define ALBUM_HTML_SEPARATOR    ">>>htmseparator<<<"
#define ALBUM_BGM_SEPARATOR     ">>>bgmseparator<<<"
#define ALBUM_PAGECFG_SEPARATOR ">>>pgcfgseparator<<<"

enum {
    STORED_UNIT_MAGIC_SIZE = 20,
    STORED_UNIT_PATH_SIZE = 260,
    STORED_UNIT_HEADER_SIZE = 384,
    ALBUM_FILE_HEADER_SIZE = 4096,
    ALBUM_FILE_PASSWORD_SIZE = 1024,
    ALBUM_FILE_HEADER_BUFFER = 8192, // what GetAlbumFileHeader fills
    ALBUM_FILE_ITEM_HEADER_SIZE = 452,
    ALBUM_STUB_SEPARATOR_SIZE = 24,
    ALBUM_FILE_VERSION = 10,     // "EXalb12" / "EXlka12"
    ALBUM_FILE_PIECE = 10485760, // large files are read in pieces of this size
};

struct StoredFileUnitHeader {
    char magic[STORED_UNIT_MAGIC_SIZE]; // no terminator
    char path[STORED_UNIT_PATH_SIZE];   // relative, zero-terminated
    uint32_t length;                    // bytes after the header
    uint32_t created[2];                // FILETIME
    uint32_t written[2];                // FILETIME
    uint8_t zero[84];
};
static_assert(sizeof(StoredFileUnitHeader) == STORED_UNIT_HEADER_SIZE, "layout");
static_assert(offsetof(StoredFileUnitHeader, path) == 20, "layout");
static_assert(offsetof(StoredFileUnitHeader, length) == 280, "layout");
static_assert(offsetof(StoredFileUnitHeader, created) == 284, "layout");
static_assert(offsetof(StoredFileUnitHeader, written) == 292, "layout");

struct AlbumFileHeader {
    char magic[8];
    int32_t frameCount;
    char title[ALBUM_TITLE_SIZE];
    int32_t coverStyle;
    uint8_t unused144[256];
    int32_t layoutType;
    int32_t mountDesign; // AbmSfc
    int32_t thumbWidth, thumbHeight;
    AlbumBookmark bookmarks[ALBUM_BOOKMARK_COUNT];
    int32_t hasEmptyEntries;
    int32_t zoom;
    int32_t HideSldr, HidePgNum, PgngOrdr, HideCurl;
    int32_t reservedA;
    int32_t Play1Snd, ThumbType;
    int32_t reserved792;
    int32_t YokoTitle;
    StoredLogFont AbmBkTtlF;
    StoredLogFont AbmTxtF;
    uint8_t unused920[8];
    int32_t Opening, TagDisp;
    int32_t coverPictureFrame, shelfPictureFrame;
    int32_t layoutLock;
    uint8_t reservedB[256];
    int32_t DspIco;
    int32_t hasHtml, hasBgm;
    int32_t playMusicOnOpen;
    int32_t ndbktn, ndbktxt, ndtai, stdwdt, hidekm, hidelam, hidelm;
    int32_t jpegq, j2kq;
    int32_t ftc, tc;
    int32_t ndselr;
    char reservedC[32];
    uint8_t unused1300[2796];
};
static_assert(sizeof(AlbumFileHeader) == ALBUM_FILE_HEADER_SIZE, "layout");
static_assert(offsetof(AlbumFileHeader, frameCount) == 8, "layout");
static_assert(offsetof(AlbumFileHeader, title) == 12, "layout");
static_assert(offsetof(AlbumFileHeader, coverStyle) == 140, "layout");
static_assert(offsetof(AlbumFileHeader, layoutType) == 400, "layout");
static_assert(offsetof(AlbumFileHeader, mountDesign) == 404, "layout");
static_assert(offsetof(AlbumFileHeader, thumbWidth) == 408, "layout");
static_assert(offsetof(AlbumFileHeader, bookmarks) == 416, "layout");
static_assert(offsetof(AlbumFileHeader, hasEmptyEntries) == 756, "layout");
static_assert(offsetof(AlbumFileHeader, zoom) == 760, "layout");
static_assert(offsetof(AlbumFileHeader, HideCurl) == 776, "layout");
static_assert(offsetof(AlbumFileHeader, reservedA) == 780, "layout");
static_assert(offsetof(AlbumFileHeader, ThumbType) == 788, "layout");
static_assert(offsetof(AlbumFileHeader, YokoTitle) == 796, "layout");
static_assert(offsetof(AlbumFileHeader, AbmBkTtlF) == 800, "layout");
static_assert(offsetof(AlbumFileHeader, AbmTxtF) == 860, "layout");
static_assert(offsetof(AlbumFileHeader, Opening) == 928, "layout");
static_assert(offsetof(AlbumFileHeader, coverPictureFrame) == 936, "layout");
static_assert(offsetof(AlbumFileHeader, layoutLock) == 944, "layout");
static_assert(offsetof(AlbumFileHeader, reservedB) == 948, "layout");
static_assert(offsetof(AlbumFileHeader, DspIco) == 1204, "layout");
static_assert(offsetof(AlbumFileHeader, hasHtml) == 1208, "layout");
static_assert(offsetof(AlbumFileHeader, playMusicOnOpen) == 1216, "layout");
static_assert(offsetof(AlbumFileHeader, ndbktn) == 1220, "layout");
static_assert(offsetof(AlbumFileHeader, jpegq) == 1248, "layout");
static_assert(offsetof(AlbumFileHeader, ndselr) == 1264, "layout");
static_assert(offsetof(AlbumFileHeader, reservedC) == 1268, "layout");

struct AlbumFileItemHeader {
    uint32_t total; // 452 + thumbnail + picture + sound + memo
    uint32_t pictureLength;
    uint32_t soundLength;
    uint32_t memoLength;
    uint32_t lengthWord; // thumbnail length + 436
    AlbumItemRecord record;
};
static_assert(sizeof(AlbumFileItemHeader) == ALBUM_FILE_ITEM_HEADER_SIZE, "layout");
static_assert(offsetof(AlbumFileItemHeader, record) == 20, "layout");

// Reads the next unit header at the file's position: 384 when it is a unit (magic, and a path that
// ends within its field), else 0.
COMMON_API DWORD ReadSerializedFileUnitHdr(HANDLE file, StoredFileUnitHeader* header);

// Recognises an album file or a self-running album program. header gets 8192 bytes (the 4096-byte
// header, zeros after it); password, when given, the locked file's 1024-byte password block (zeros
// when not locked); offset where the header starts. With verify the stored checksum is compared
// with the running one; a mismatch sets *damaged and returns 0 (header and offset are filled).
// Returns the version (1..10), 0 when the file cannot be used.
COMMON_API int GetAlbumFileHeader(const char* path, void* header, int* version, void* password, int verify,
                                  int* damaged, DWORD* offset);
// Positive for an album file this program reads, 0 for one of a newer version, -1 otherwise.
COMMON_API int IsAlbumFile(const char* path);
