// The file side of the picture functions: a picture file mapped read-only for the decoders,
// and writing an encoded picture over a file through a temporary file.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdint.h>
#include "PictureCodecs.h"

// The whole file, read-only, for one function's time; data is null when it cannot be had
// (missing, empty, locked or over 2 GB). A locked picture (key file) gives its plain bytes.
struct MappedPicture {
    explicit MappedPicture(const char* path);
    explicit MappedPicture(HANDLE file); // takes the open handle over
    ~MappedPicture();
    MappedPicture(const MappedPicture&) = delete;
    MappedPicture& operator=(const MappedPicture&) = delete;
    const uint8_t* data = nullptr;
    size_t size = 0;
    bool exists = false; // the file could be opened (it may still be empty)
    FILETIME written = { 0, 0 };

  private:
    void Map(HANDLE file);
    HANDLE file_ = INVALID_HANDLE_VALUE;
    HANDLE mapping_ = nullptr;
    const uint8_t* view_ = nullptr;
    void* plain_ = nullptr; // the plain bytes of a key file
};

// Writes the bytes to path: first a temporary file beside it, then moved over it; 1 ok.
int WritePictureFile(const char* path, const uint8_t* data, size_t size);
