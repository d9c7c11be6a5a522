// Which dropped or opened files are album files (by the shared library's reader), packed covers,
// backups or whole-bookshelf files.
#include "BookshelfView.h"
#include "Common.h"
#include "PackedCoverFile.h"
#include "ShelfBackup.h"
#include "ShelfFile.h"

int IsAlbumFileKind(const char* path)
{
    return IsAlbumFile(path);
}

int IsPackedCoverFileKind(const char* path)
{
    return IsPackedCoverFile(path);
}

int IsBackupFileKind(const char* path)
{
    return GetBackupFileVersion(path) > 0;
}

int IsBookshelfFileKind(const char* path)
{
    return GetBookshelfFileVersion(path) > 0;
}
