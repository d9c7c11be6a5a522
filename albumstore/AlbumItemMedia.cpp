// Where an album's items lie: a linked folder of its own, or a CD.
#include "AlbumItemMedia.h"
#include "AlbumRecord.h"
#include "ProgramOptions.h"

int HasLinkFolder(const AlbumRecord* album)
{
    return album->linkFolder[0] != 0;
}

int IsItemOnCdrom(const AlbumRecord* album, int i)
{
    if (!ProgramOptions.IdMedia || !album->items || i < 0 || i >= album->frameCount)
        return 0;
    const AlbumItemRecord* record = &album->items[i];
    if (record->kind != ITEM_KIND_LINKED || !record->mediumId || record->mediumId == -1)
        return 0;
    char root[4] = { record->name[0], ':', '\\', 0 };
    return record->name[1] == ':' && GetDriveTypeA(root) == DRIVE_CDROM;
}
