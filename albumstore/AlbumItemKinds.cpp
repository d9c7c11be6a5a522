// What kind of picture a file or an item holds: the file kinds of still single-page pictures.
#include "AlbumItemKinds.h"
#include "AlbumFolder.h"
#include "AlbumRecord.h"
#include "FileKinds.h"

// Movies, "no picture" and the program's own item kinds (sounds, links, buttons) are no pictures.
static int IsStillPictureKind(int kind)
{
    return kind > 0 && kind != FILE_KIND_MOVIE_59 && kind != FILE_KIND_NO_PICTURE &&
           !(kind >= FILE_KIND_OWN_PROGRAM && kind <= FILE_KIND_STEREO);
}

int GetPictureFileKind(const char* path)
{
    int kind = GetFileKind(path);
    return IsStillPictureKind(kind) ? kind : 0;
}

int GetItemPictureKind(AlbumRecord* album, int item)
{
    if (!album || !album->items || item < 0 || item >= album->frameCount)
        return 0;
    char path[MAX_PATH];
    if (!GetItemPicturePath(album, item, path))
        return 0;
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return 1;
    return GetPictureFileKind(path);
}

int IsNonPictureItem(AlbumRecord*, int)
{
    return 0;
}
