// Whether a file lies in the active shelf's album folder; long and short spellings of the folder agree.
#include "Bookshelf.h"
#include "PathFolders.h"

int IsInShelfDataFolder(const char* path)
{
    const char* folder = ActiveBookshelf.albumFolder;
    if (!path || !path[0] || !folder[0] || !IsSameDriveLetter(path, folder))
        return 0;
    return IsPathInFolderShort(path, folder);
}
