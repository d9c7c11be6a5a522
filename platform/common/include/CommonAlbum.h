// Album formats: frame flags of the 432-byte frame record, a new album's folder and index,
// the album defaults, checksums, rectangles and the file helpers the album store leans on.
#pragma once
#include "AlbumFormats.h"

// Frame flags live in the record's first per-item word.
COMMON_API int GetFrameFlag(const AlbumItemRecord* record, int bit); // 0 or 1
COMMON_API void SetFrameFlag(AlbumItemRecord* record, int bit, int value);
// mode 1 takes the record's layout flags, mode 2 gives the taken ones to a record (its item flags stay)
COMMON_API void DefFrameFlag(AlbumItemRecord* record, int mode);
COMMON_API int GetDefFrameFlags(const AlbumItemRecord* record, uint32_t* flags); // 1
COMMON_API void PutDefFrameFlags(AlbumItemRecord* record, uint32_t flags);

// Creates the folder (when missing) and a fresh MMalbum of frameCount empty frames; 1 ok.
// 0 when the folder already holds an MMalbum, which stays as it is.
COMMON_API int CreateNewAlbumProfile(const char* folder, int frameCount, const char* title, int coverStyle,
                                     int layoutType, int mountDesign);
COMMON_API char* GetDefAbmName(HINSTANCE instance, char* title); // fills a 128-byte title; returns it
COMMON_API void GetDefAbmTxtFont(LOGFONTA* font);
COMMON_API void GetDefAbmBkTitleFont(LOGFONTA* font);

// Sum of the byte values: the checksum of a range is the sum over any split of it.
COMMON_API uint32_t CalcCheckSum(const void* data, size_t size);
COMMON_API int32_t CalcFileCheckSum(const char* path); // over the whole file; 0 when unreadable

COMMON_API int IsSrectEmpty(const Srect* rect); // nonzero when right <= left or bottom <= top
COMMON_API void SetSrect(Srect* rect, int left, int top, int right, int bottom);
COMMON_API void SetSrectEmpty(Srect* rect);

// Resizes a block whose allocation grows and shrinks in whole steps; null on failure (the old block stays).
COMMON_API void* ReAllocPtr2(void* block, size_t size, size_t step);
// Lists the files under a folder as a new block of 260-byte paths (relative to the folder when asked).
// The caller frees *list; 1 ok (also for an empty folder: *list null, *count 0).
COMMON_API int CollectFilePathUnderDir(const char* folder, char** list, int* count, int subfolders,
                                       int relative);
// Replaces path by "<base>(n).<ext>" with the first n whose file does not exist; unchanged when free. 1 ok.
COMMON_API int GetUniqueFileName(char* path);
