// Read-only views of whole files, buffered writes and the one-step replacement of a file.
#include "AlbumFileIO.h"
#include "Common.h"
#include <string.h>

// Gives the album store read-only views of whole files and a writer that gathers small pieces in a
// 1 MiB buffer. A view is opened by OpenMappedFile and released by CloseMappedFile; a writer goes
// through BeginBufferedWriter, PutBytes and EndBufferedWriter, whose result tells whether the data
// reached the file. The writer does not close the handle it was given.
int OpenMappedFile(const char* path, MappedFile* view)
{
    memset(view, 0, sizeof(*view));
    view->file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (view->file == INVALID_HANDLE_VALUE) {
        // CloseMappedFile tests for null, which INVALID_HANDLE_VALUE is not.
        view->file = nullptr;
        return 0;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(view->file, &size) || (uint64_t)size.QuadPart > (uint64_t)(SIZE_MAX / 2)) {
        CloseMappedFile(view);
        return 0;
    }
    view->size = (size_t)size.QuadPart;
    // Windows cannot map an empty file, so this success leaves data null.
    if (view->size == 0)
        return 1;
    view->mapping = CreateFileMappingA(view->file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (view->mapping)
        view->data = (const uint8_t*)MapViewOfFile(view->mapping, FILE_MAP_READ, 0, 0, 0);
    if (!view->data) {
        CloseMappedFile(view);
        return 0;
    }
    return 1;
}

void CloseMappedFile(MappedFile* view)
{
    if (view->data)
        UnmapViewOfFile(view->data);
    if (view->mapping)
        CloseHandle(view->mapping);
    if (view->file)
        CloseHandle(view->file);
    // Makes a second close do nothing, as when a ScopedMappedFile is closed early and then
    // destroyed.
    memset(view, 0, sizeof(*view));
}

enum { WRITER_BUFFER = 0x100000 };

int BeginBufferedWriter(BufferedWriter* writer, HANDLE file)
{
    memset(writer, 0, sizeof(*writer));
    writer->file = file;
    writer->buffer = (uint8_t*)AllocPtr(WRITER_BUFFER);
    writer->ok = writer->buffer != nullptr;
    return writer->ok;
}

static void WriteThrough(BufferedWriter* writer, const void* data, size_t size)
{
    const uint8_t* p = (const uint8_t*)data;
    while (writer->ok && size) {
        // At most 16 MiB per call: 40 MiB go out as 16, 16 and 8.
        DWORD piece = size > 0x1000000 ? 0x1000000 : (DWORD)size;
        DWORD put = 0;
        if (!WriteFile(writer->file, p, piece, &put, nullptr) || put != piece)
            writer->ok = 0;
        p += piece;
        size -= piece;
        writer->written += piece;
    }
}

static void Flush(BufferedWriter* writer)
{
    if (writer->used)
        WriteThrough(writer, writer->buffer, writer->used);
    writer->used = 0;
}

void PutBytes(BufferedWriter* writer, const void* data, size_t size)
{
    if (!writer->ok)
        return;
    // With 1000000 bytes waiting, 100000 more exceed 1048576: the buffer is flushed and the new
    // bytes start it again. Flushing before a direct write keeps the bytes in order.
    if (writer->used + size > WRITER_BUFFER) {
        Flush(writer);
        if (size >= WRITER_BUFFER) {
            WriteThrough(writer, data, size);
            return;
        }
    }
    memcpy(writer->buffer + writer->used, data, size);
    writer->used += size;
}

int EndBufferedWriter(BufferedWriter* writer)
{
    if (writer->ok)
        Flush(writer);
    FreePtr(&writer->buffer);
    return writer->ok;
}

HANDLE CreateTemporaryFile(const char* path)
{
    // CREATE_ALWAYS fails on a read-only, hidden or system file, so an old file's attributes are
    // reset first.
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_TEMPORARY, nullptr);
}
