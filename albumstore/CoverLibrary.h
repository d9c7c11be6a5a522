// The cover library: sets of front, back and spine pictures under <install>\COVER, listed from
// FRONT (its catalogue dialog is CoverLibraryDialog.h).
#pragma once
#include "AlbumRecord.h"

enum { COVER_LIBRARY_FRONT = 0, COVER_LIBRARY_BACK = 1, COVER_LIBRARY_SPINE = 2 };

// <install>\COVER\FRONT (BACK, SPINE); 0 when it does not fit.
int GetCoverLibraryFolder(int which, char* out);
// The spine of a library cover: the same name in SPINE, else the name with its first "cover" made "spine".
int GetLibrarySpinePath(const char* frontPath, char* out);
int GetLibraryBackPath(const char* frontPath, char* out);
// The library's front files; list (or null) gets a sorted block of 260-byte paths the caller frees.
int ListLibraryCovers(char** list, int* count);
void* MakeLibraryCoverSetDib(const char* frontPath, int width);
void ApplyLibraryCover(AlbumRecord* album, const char* frontPath);
void DeleteLibraryCover(const char* frontPath);
