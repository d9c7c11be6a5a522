// Writing an album as one file: album data (.abm), or a self-running album program (.exe) made of
// the album stub and the same data.
#pragma once
#include <windows.h>
#include <stdint.h>

struct AlbumRecord;
struct AlbumFileHeader;

// Writes the album to pathInOut (MAX_PATH; empty: the default folder and the title); 1 ok. A path
// ending in "exe" makes a self-running program. showDialog asks for the path, kind and password
// first; showProgress shows progress over the frames; decodeLocked stores the decoded contents of
// pictures locked with the album password and never locks the file. A failed export leaves no file.
int WriteAlbumFile(HWND owner, char* pathInOut, AlbumRecord* album, int showDialog, int showProgress,
                   int decodeLocked);

// The album's settings into a zeroed header (magic, counts and section flags are the writer's).
void StoreAlbumFileHeaderFields(const AlbumRecord* album, AlbumFileHeader* header);
