// File helpers of the album store: read-only views of whole files and buffered writes (COMMON's
// ReplaceFileWith puts a written file in place).
#pragma once
#include <windows.h>
#include <stdint.h>

struct MappedFile {
    HANDLE file;
    HANDLE mapping;
    const uint8_t* data; // null for an empty file
    size_t size;
};
// 1 when the file could be opened (an empty one gives size 0); 0 when it cannot be opened.
int OpenMappedFile(const char* path, MappedFile* view);
void CloseMappedFile(MappedFile* view);

// A mapped file closed at the end of its scope; Close() ends it sooner (before the file is renamed).
struct ScopedMappedFile {
    MappedFile view = {};
    ScopedMappedFile() = default;
    ScopedMappedFile(const ScopedMappedFile&) = delete;
    ScopedMappedFile& operator=(const ScopedMappedFile&) = delete;
    ~ScopedMappedFile() { CloseMappedFile(&view); }
    void Close() { CloseMappedFile(&view); }
};

struct BufferedWriter {
    HANDLE file;
    uint8_t* buffer; // 1 MiB
    size_t used;
    int ok; // 0 after the first failed write
    uint64_t written;
};
int BeginBufferedWriter(BufferedWriter* writer, HANDLE file); // 0 without memory
void PutBytes(BufferedWriter* writer, const void* data, size_t size);
int EndBufferedWriter(BufferedWriter* writer); // flushes; 1 when every write succeeded

// Creates a temporary file (read/write, temporary attribute, replacing an old one).
HANDLE CreateTemporaryFile(const char* path);
