// The files of one item: its sound beside the picture, and deleting them all with the frame.
#pragma once
#include <windows.h>

struct AlbumRecord;

// Deletes item i's picture, sound and memo files and clears the frame (or removes it). 1 ok.
// (into the trash album first when asked and the option TrashAbm is on; when that copy fails the
// files are kept and 0 returned).
int DeleteItemFiles(HWND owner, AlbumRecord* album, int i, int removeFrame, int toTrash);
// Sound file beside a picture: base path (no extension) in, full path of an existing sound out. 1 found.
int FindSoundFile(const char* basePath, char* out);
