// What kind of picture a file or an item holds.
#pragma once

struct AlbumRecord;

int GetPictureFileKind(const char* path);
int GetItemPictureKind(AlbumRecord* album, int item);
int IsNonPictureItem(AlbumRecord* album, int item);
