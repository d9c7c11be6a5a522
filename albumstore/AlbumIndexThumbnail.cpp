// One item's thumbnail straight from a closed album's MMalbum: the entries before it are stepped over
// by their length words, so only their heads are touched.
#include "AlbumIndexThumbnail.h"
#include "AlbumIndexFormat.h"
#include "AlbumThumbnailKinds.h"
#include "AlbumFileIO.h"
#include "AlbumFolder.h"
#include "AlbumRecord.h"
#include "Common.h"
#include <string.h>

// Fetches a single thumbnail from an index without keeping any records. ReadItemThumbnailFromIndex
// maps the file, and FindIndexThumbnail walks the entries from the first, since their lengths
// vary, until the item's own entry has set the pointer. That pointer leads into the mapping, so it
// is good only while the file stays mapped.
int FindIndexThumbnail(const uint8_t* data, size_t size, int item, const uint8_t** thumb, uint32_t* thumbSize)
{
    *thumb = nullptr;
    *thumbSize = 0;
    AlbumIndexHeader header;
    int headerSize = 0;
    if (item < 0 || !ParseAlbumIndexHeader(data, size, &header, &headerSize))
        return 0;
    int stored = header.frameCount;
    if (item >= (stored > 0 ? stored : 8) || IsIndexWithoutThumbnails(size, headerSize, stored))
        return 0;
    size_t offset = (size_t)headerSize;
    AlbumItemRecord record;
    for (int i = 0; i <= item; i++)
        if (!ParseIndexEntry(data, size, &offset, &record, thumb, thumbSize))
            return 0;
    if (!*thumb || !*thumbSize) {
        *thumb = nullptr;
        *thumbSize = 0;
        return 0;
    }
    return 1;
}

void* ReadItemThumbnailFromIndex(AlbumRecord* album, int item)
{
    char path[MAX_PATH];
    // Emptied first so that a path left unset is recognised below.
    path[0] = 0;
    GetAlbumIndexPath(album, path);
    ScopedMappedFile mapped;
    if (!path[0] || !OpenMappedFile(path, &mapped.view))
        return nullptr;
    const uint8_t* thumb = nullptr;
    uint32_t thumbSize = 0;
    if (!FindIndexThumbnail(mapped.view.data, mapped.view.size, item, &thumb, &thumbSize))
        return nullptr;
    // The DIB is made from a separate copy of the bytes, freed right after; the caller owns only
    // the DIB.
    void* block = AllocPtr(thumbSize);
    if (!block)
        return nullptr;
    memcpy(block, thumb, thumbSize);
    void* dib = DibFromStoredThumbnail(block);
    FreePtr(&block);
    return dib;
}
