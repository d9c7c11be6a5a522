// Classifying item files and loading their pictures.
#include "FileKinds.h"
#include "Common.h"

int GetFileKind(const char* path)
{
    if (!path || !*path || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return FILE_KIND_NONE;
    int kind = IsImage(path);
    return kind == FILE_KIND_NO_PICTURE ? FILE_KIND_NONE : kind;
}

void* LoadPictureDib(const char* path, int mode, SIZE* size)
{
    return DibFromFile(path, &mode, size);
}

int PlaySoundFile(HWND, const char*)
{
    return 0;
}

int PlayMovieFile(HWND, const char*, AlbumRecord*, int)
{
    return 0;
}

void ShowNewVersionRequired(HWND) {}
