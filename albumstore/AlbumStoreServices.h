// Album store operations that the table, index and layout code call and that live in their own files:
// thumbnail workers, item files, frame counts, the layout library, removable media, bookmarks.
#pragma once
#include <windows.h>

struct AlbumRecord;

void StopAlbumThumbnailThreads(int first, int last);
// Deletes item i's picture, sound and memo files and clears the frame (or removes it). 1 ok.
int DeleteItemFiles(HWND owner, AlbumRecord* album, int i, int removeFrame, int toTrash);
// Sound file beside a picture: base path (no extension) in, full path of an existing sound out. 1 found.
int FindSoundFile(const char* basePath, char* out);
int SetAlbumFrameCount(HWND owner, AlbumRecord* album, int n, int ask);
void InstallDefaultPageLayout(AlbumRecord* album);
int GetDefaultLayoutPath(char* out);
int HasLinkFolder(const AlbumRecord* album);
int IsItemOnCdrom(const AlbumRecord* album, int i);
int DeleteBookmark(AlbumRecord* album, int slot);

// Thumbnail blocks: JFIF or JPEG 2000 bytes after a u32 length, a packed DIB, an animation or the null mark.
int IsJfifThumbnail(const void* block);
int IsJ2kThumbnail(const void* block);
void* GetItemThumbnailDib(AlbumRecord* album, int i); // a new DIB, null when none
