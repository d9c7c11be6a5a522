// Per-book pictures the shelf keeps between paints: the spine cover (reloaded when @SpCvr@'s length
// changes) and the spine thumbnail (rebuilt when the open album's thumbnail block changes; a closed
// album's is read once from its index).
#include "BookshelfView.h"
#include "AlbumCovers.h"
#include "AlbumFolder.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include "AlbumFrameCount.h"
#include "AlbumThumbnailBlocks.h"
#include "AlbumIndexThumbnail.h"
#include "AlbumStoreHost.h"
#include "PageLayoutLibrary.h"
#include "AlbumItemFiles.h"
#include "ProgramOptions.h"
#include "BookshelfDesignImages.h"
#include "Common.h"
#include <stdlib.h>
#include <string.h>

namespace {
struct SpineCacheEntry {
    void* spine;
    DWORD spineLength;
    void* thumbnail;
    int thumbnailKey;
};
SpineCacheEntry* Entries;
int EntryCount;
// Spine files decoded so far, by their bytes: the albums of one cover style share the same file.
struct DecodedSpine {
    void* bytes;
    void* dib;
};
enum { DECODED_SPINE_COUNT = 8 };
DecodedSpine Decoded[DECODED_SPINE_COUNT];
int NextDecoded;
} // namespace

static SpineCacheEntry* EntryFor(int n)
{
    if (!GetAlbumRecord(n))
        return nullptr;
    if (n >= EntryCount) {
        int count = AlbumTable.count > n ? AlbumTable.count : n + 1;
        SpineCacheEntry* grown = (SpineCacheEntry*)realloc(Entries, sizeof(SpineCacheEntry) * (size_t)count);
        if (!grown)
            return nullptr;
        memset(grown + EntryCount, 0, sizeof(SpineCacheEntry) * (size_t)(count - EntryCount));
        Entries = grown;
        EntryCount = count;
    }
    return &Entries[n];
}

void ForgetSpineCaches(void)
{
    for (int i = 0; i < EntryCount; i++) {
        FreePtr(&Entries[i].spine);
        FreePtr(&Entries[i].thumbnail);
    }
    free(Entries);
    Entries = nullptr;
    EntryCount = 0;
}

void ForgetSpinePictures(void)
{
    for (DecodedSpine& d : Decoded) {
        FreePtr(&d.bytes);
        FreePtr(&d.dib);
    }
    NextDecoded = 0;
}

// The album's spine file, or 0 when its folder has no name.
static int SpineFilePath(const AlbumRecord* album, char* path)
{
    if (!GetAlbumFolder(album, path) || lstrlenA(path) + 10 >= MAX_PATH)
        return 0;
    CatPath(path, "@SpCvr@");
    return 1;
}

// The album's spine picture: a copy of an earlier decode of the same bytes, else decoded from
// them and kept.
static void* LoadSpine(const AlbumRecord* album)
{
    char path[MAX_PATH];
    void* bytes = nullptr;
    if (!SpineFilePath(album, path))
        return nullptr;
    if (CheckFileExistence(path) != 1 || !LoadFile(path, &bytes))
        return LoadAlbumSpineDib(album);
    size_t length = GetPtrLen(bytes);
    for (const DecodedSpine& d : Decoded)
        if (d.bytes && GetPtrLen(d.bytes) == length && memcmp(d.bytes, bytes, length) == 0) {
            FreePtr(&bytes);
            return GetPtrCopy(d.dib);
        }
    void* dib = DibFromMemoryImage(bytes, length);
    void* kept = dib ? GetPtrCopy(dib) : nullptr;
    if (kept) {
        DecodedSpine& d = Decoded[NextDecoded];
        NextDecoded = (NextDecoded + 1) % DECODED_SPINE_COUNT;
        FreePtr(&d.bytes);
        FreePtr(&d.dib);
        d.bytes = bytes;
        d.dib = kept;
    } else {
        FreePtr(&bytes);
    }
    return dib;
}

static DWORD SpineFileLength(const AlbumRecord* album)
{
    char path[MAX_PATH];
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!SpineFilePath(album, path) || !GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return 0;
    return data.nFileSizeLow;
}

int EnsureSpineCover(int n)
{
    SpineCacheEntry* entry = EntryFor(n);
    if (!entry)
        return 0;
    AlbumRecord* album = GetAlbumRecord(n);
    DWORD length = SpineFileLength(album);
    if (entry->spine && entry->spineLength == length)
        return 1;
    FreePtr(&entry->spine);
    entry->spineLength = length;
    entry->spine = LoadSpine(album);
    return entry->spine != nullptr;
}

const void* GetSpineCover(int n)
{
    return n >= 0 && n < EntryCount ? Entries[n].spine : nullptr;
}

const void* GetSpineThumbnail(int n)
{
    return n >= 0 && n < EntryCount ? Entries[n].thumbnail : nullptr;
}

// Length of the thumbnail block, every eighth word of it and the bottom margin: changes when the
// picture does.
static int ThumbnailKey(const void* block)
{
    size_t length = GetPtrLen(block);
    int key = (int)length + BookshelfDesignImages.tileHeight;
    const uint32_t* words = (const uint32_t*)block;
    if (length > 36)
        for (size_t i = 0; i < (length - 36) / 4; i += 8)
            key += (int)words[i];
    return key;
}

static void* FitThumbnail(void* dib)
{
    if (!dib)
        return nullptr;
    int t = BookshelfDesignImages.thumbnailBox;
    void* fitted = t > 0 ? GetJustifyedDib(dib, t, t, 0, ProgramOptions.FastThumb ? 0 : 1, 0) : nullptr;
    FreePtr(&dib);
    return fitted;
}

static int ItemWithThumbnail(const AlbumRecord* album, int item)
{
    if (album->items && GetItemThumbnail(album, item))
        return item;
    if (album->items && GetItemThumbnail(album, 0))
        return 0;
    return -1;
}

// A closed album: the thumbnails already in memory, else the item's (then item 0's) read from its index.
static void* ClosedAlbumThumbnail(AlbumRecord* album, int item)
{
    if (album->items && !album->itemsWithoutThumbnails) {
        int i = ItemWithThumbnail(album, item);
        return i >= 0 ? GetItemThumbnailDib(album, i) : nullptr;
    }
    void* dib = ReadItemThumbnailFromIndex(album, item);
    if (!dib && item != 0)
        dib = ReadItemThumbnailFromIndex(album, 0);
    return dib;
}

int EnsureSpineThumbnail(int n)
{
    SpineCacheEntry* entry = EntryFor(n);
    AlbumRecord* album = GetAlbumRecord(n);
    if (!entry || IsAlbumLocked(album))
        return 0;
    if (album->shelfPictureFrame >= album->frameCount)
        album->shelfPictureFrame = 0;
    if (album->window) {
        int i = ItemWithThumbnail(album, album->shelfPictureFrame);
        if (i < 0)
            return 0;
        int key = ThumbnailKey(GetItemThumbnail(album, i));
        if (entry->thumbnail && entry->thumbnailKey == key)
            return 1;
        FreePtr(&entry->thumbnail);
        entry->thumbnail = FitThumbnail(GetItemThumbnailDib(album, i));
        entry->thumbnailKey = key;
        return entry->thumbnail != nullptr;
    }
    if (entry->thumbnail)
        return 1;
    entry->thumbnail = FitThumbnail(ClosedAlbumThumbnail(album, album->shelfPictureFrame));
    return entry->thumbnail != nullptr;
}
