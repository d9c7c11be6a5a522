// What kind of picture a file or an item holds. Until the item records carry their file kinds,
// nothing is known to be a still picture.
#include "AlbumItemKinds.h"

int GetPictureFileKind(const char*)
{
    return 0;
}

int GetItemPictureKind(AlbumRecord*, int)
{
    return 0;
}

int IsNonPictureItem(AlbumRecord*, int)
{
    return 0;
}
