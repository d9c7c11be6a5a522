// The screen saver's album: where the program keeps it and which of its entries hold picture data.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <vector>

// One entry's picture bytes inside the album file.
struct AlbumPicturePlace {
    uint64_t offset;
    uint32_t length;
};

// The program's data folder for the install folder: the per-user folder under Application Data
// that names this install folder as its owner and holds file, else the install folder.
void FindScreenSaverDataFolder(const char* installFolder, const char* file, char* out);
// The entries of an album file that carry picture data, in album order; 0 when the file is no
// album file this program reads. Lengths are held against the file's size.
int ReadAlbumPicturePlaces(const char* path, std::vector<AlbumPicturePlace>* places);
// The picture of one entry as a packed DIB (FreePtr), or null when it does not decode.
void* LoadAlbumPicture(const char* path, const AlbumPicturePlace& place);
