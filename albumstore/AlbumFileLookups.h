// Finding where a file belongs in an album.
#pragma once

struct AlbumRecord;

// Index of the first filled frame whose picture is the file (short paths compared without case), else -1.
int FindItemByPath(const AlbumRecord* album, const char* path);
