// What kind of picture a file or an item holds: the file kinds of still single-page pictures.
#include "AlbumItemKinds.h"
#include "AlbumFolder.h"
#include "AlbumRecord.h"
#include "FileKinds.h"
#include "AlbumFileInsert.h"
#include "Common.h"
#include "CommonItemFiles.h"
#include "CommonKeyFiles.h"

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

// Sounds, movies and the like: by the file's kind, or a movie extension of the file (for a locked
// picture, of its original name).
int IsNonPictureItem(AlbumRecord* album, int item)
{
    if (!album || !album->items || item < 0 || item >= album->frameCount)
        return 0;
    char path[MAX_PATH];
    if (!GetItemPicturePath(album, item, path))
        return 0;
    int kind = GetFileKind(path);
    // sound files have no picture kind of their own here: their names tell them
    if (kind == FILE_KIND_MOVIE_59 || kind == FILE_KIND_MOVIE_4097 || kind == FILE_KIND_MOVIE_4098 ||
        kind == FILE_KIND_SOUND_MEDIA || IsSoundFileName(path))
        return 1;
    char original[MAX_PATH];
    if (IsKeyFile(path) && GetOriginalNameOfKeyFile(path, original))
        return IsMovExtension(original) ? 1 : 0;
    return IsMovExtension(path) ? 1 : 0;
}
