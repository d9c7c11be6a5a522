// Reading and writing an album's MMalbum, the header rewrite, the legacy conversion and the probes.
#pragma once
#include <windows.h>

struct AlbumRecord;

// What ReadAlbumIndex does besides reading the records (READ_INDEX_RECORDS alone: nothing more).
enum : unsigned {
    READ_INDEX_RECORDS = 0,
    READ_INDEX_PROGRESS = 1,   // the progress bar over the records
    READ_INDEX_THUMBNAILS = 2, // the items' thumbnails too
    READ_INDEX_STRAYS = 4,     // with the thumbnails: adopt stray files of the album folder
};
int ReadAlbumIndex(AlbumRecord* album, unsigned flags);
// The check of an open album's folder: items whose names lead out of it are told, and the files no
// item claims (the store's set-aside files left alone) become the album's stray files.
void CheckAlbumFolder(AlbumRecord* album);
int WriteAlbumIndex(AlbumRecord* album, int freeItems, int progress, int write);
int RewriteAlbumIndexHeader(HWND owner, AlbumRecord* album);
int ConvertLegacyAlbum(void* header4096, int n);
int IsAlbumEmpty(AlbumRecord* album);
int CountEmptyFrames(HWND owner, AlbumRecord* album);
void ChangeAlbumType(AlbumRecord* album, int type, int option);
