// Finding where a file belongs in an album.
#include "AlbumFileLookups.h"
#include "AlbumFolder.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include <windows.h>

// The short form of a path; the path itself when it has none (a file that is gone).
static void ShortFormOf(const char* path, char* out)
{
    DWORD n = GetShortPathNameA(path, out, MAX_PATH);
    if (!n || n >= MAX_PATH)
        lstrcpynA(out, path, MAX_PATH);
}

int FindItemByPath(const AlbumRecord* album, const char* path)
{
    if (!album || !path || !path[0])
        return -1;
    char wanted[MAX_PATH];
    ShortFormOf(path, wanted);
    for (int i = 0; i < album->frameCount; i++) {
        char picture[MAX_PATH], shortPicture[MAX_PATH];
        if (!IsItemFilled(album, i) || !GetItemPicturePath(album, i, picture))
            continue;
        ShortFormOf(picture, shortPicture);
        if (!lstrcmpiA(wanted, shortPicture))
            return i;
    }
    return -1;
}
