// Reading and writing an album's MMalbum, the header rewrite, the legacy conversion and the probes.
#pragma once
#include <windows.h>

struct AlbumRecord;

int ReadAlbumIndex(AlbumRecord* album, int progress, int thumbnails, int strays);
int WriteAlbumIndex(AlbumRecord* album, int freeItems, int progress, int write);
int RewriteAlbumIndexHeader(HWND owner, AlbumRecord* album);
int ConvertLegacyAlbum(void* header4096, int n);
int IsAlbumEmpty(AlbumRecord* album);
int CountEmptyFrames(HWND owner, AlbumRecord* album);
void ChangeAlbumType(AlbumRecord* album, int type, int option);
