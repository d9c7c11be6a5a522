// The album index MMalbum as bytes: every header version, frame entries and whole images.
#include "AlbumIndexFormat.h"
#include "AlbumRecord.h"
#include "ByteReader.h"
#include <string.h>

// Turns the bytes of an album index into headers, records and thumbnail pointers, and back again.
// The magic picks the header size from kVersions; the parser lays every version over one zeroed
// header struct, and the Load functions then replace unset or out-of-range values as they fill the
// album. Behind the header, entries follow one another with no table of positions, so readers
// start at the header size and let ParseIndexEntry move the offset on. Writing goes the other way:
// StoreAlbumHeaderFields or PutAlbumHeaderFields fills the header, then BuildAlbumIndexImage
// appends the entries.
struct HeaderVersion {
    const char* magic;
    int size;
};
static const HeaderVersion kVersions[] = {
    { "MMalbum", 140 },
    { "MMalbu1", 144 },
    { "MMalbu2", 256 },
    { "MMalbu3", 1024 },
    { "MMalbu4", ALBUM_INDEX_HEADER_SIZE },
};

// Compares all 8 bytes, so the seven characters must be followed by a zero byte. Null data or
// fewer than 8 bytes count as unknown, which also keeps memcmp inside the buffer.
int GetAlbumIndexHeaderSize(const uint8_t* data, size_t size)
{
    if (!data || size < 8)
        return 0;
    for (const HeaderVersion& v : kVersions)
        if (memcmp(data, v.magic, 8) == 0) // with its terminator
            return v.size;
    return 0;
}

static void Terminate(char* text, size_t size)
{
    text[size - 1] = 0;
}

static void TerminateFont(StoredLogFont* font)
{
    Terminate(font->faceName, sizeof(font->faceName));
}

int ParseAlbumIndexHeader(const uint8_t* data, size_t size, AlbumIndexHeader* out, int* headerSize)
{
    // Zeroing first matters for the short versions: what a 140-byte header doesn't carry stays 0,
    // and the Load functions read 0 as "unset" for sizes, qualities and frame count.
    memset(out, 0, sizeof(*out));
    int known = GetAlbumIndexHeaderSize(data, size);
    if (headerSize)
        *headerSize = known;
    if (!known)
        return 0;
    // A buffer that ends inside the header is still accepted: 100 bytes of a 256-byte version copy
    // 100 bytes, leave the rest zero and return 1. headerSize reports the full 256 all the same,
    // so callers must check that entries really follow.
    size_t take = size < (size_t)known ? size : (size_t)known;
    memcpy(out, data, take);
    Terminate(out->title, sizeof(out->title));
    Terminate(out->linkFolder, sizeof(out->linkFolder));
    for (AlbumBookmark& mark : out->bookmarks)
        Terminate(mark.text, sizeof(mark.text));
    TerminateFont(&out->AbmBkTtlF);
    TerminateFont(&out->AbmTxtF);
    // Works on the copy in out, never on data, so parsing the same bytes twice gives the same
    // result: a stored frame 5 comes out as 20 each time.
    if (known == 1024)
        for (AlbumBookmark& mark : out->bookmarks)
            mark.frame = (uint16_t)(mark.frame * 4);
    return 1;
}

// An empty face name means no font was stored, as in headers too short to hold one, and the
// fallback fills the font instead. Otherwise the bytes are copied as they are, so StoredLogFont
// has to keep the layout of LOGFONTA.
static void FontFromStored(LOGFONTA* font, const StoredLogFont* stored, void (*fallback)(LOGFONTA*))
{
    if (!stored->faceName[0]) {
        fallback(font);
        return;
    }
    memcpy(font, stored, sizeof(*font));
}

void LoadAlbumReadFields(AlbumRecord* album, const AlbumIndexHeader* h, int jpegOption)
{
    // Width and height are judged as a pair: 200 x 0 becomes 136 x 96, not 200 x 96.
    if (h->thumbWidth <= 0 || h->thumbWidth > 512 || h->thumbHeight <= 0 || h->thumbHeight > 512) {
        album->thumbWidth = 136;
        album->thumbHeight = 96;
    } else {
        album->thumbWidth = h->thumbWidth;
        album->thumbHeight = h->thumbHeight;
    }
    // The header's own quality wins, then the option, then 32 when the option is -1.
    album->jpegq = h->jpegq ? h->jpegq : (jpegOption == -1 ? 32 : jpegOption);
    album->j2kq = h->j2kq ? h->j2kq : 10;
    album->windowRect.left = h->windowRect[0];
    album->windowRect.top = h->windowRect[1];
    album->windowRect.right = h->windowRect[2];
    album->windowRect.bottom = h->windowRect[3];
}

void LoadAlbumHeaderFields(AlbumRecord* album, const AlbumIndexHeader* h, int jpegOption)
{
    // Must be set before shelfPictureFrame below, which is checked against this corrected count.
    // With a stored count of 0 the album gets 8 frames, so shelf frame 7 is kept and 8 falls back
    // to 0.
    album->frameCount = h->frameCount > 0 ? h->frameCount : 8;
    memcpy(album->title, h->title, sizeof(album->title));
    album->coverStyle = h->coverStyle >= 0 && h->coverStyle <= 5 ? h->coverStyle : 0;
    album->layoutType =
        h->layoutType >= 0 && h->layoutType <= LAYOUT_TYPE_OWN ? h->layoutType : LAYOUT_TYPE_OWN;
    album->mountDesign = h->mountDesign >= 0 && h->mountDesign <= 7 ? h->mountDesign : 3;
    memcpy(album->bookmarks, h->bookmarks, sizeof(album->bookmarks));
    memcpy(album->linkFolder, h->linkFolder, sizeof(album->linkFolder));
    LoadAlbumReadFields(album, h, jpegOption);
    album->zoom = h->zoom;
    album->previousZoom = h->zoom;
    album->HideSldr = h->HideSldr;
    album->HidePgNum = h->HidePgNum;
    album->PgngOrdr = h->PgngOrdr;
    album->HideCurl = h->HideCurl;
    album->reservedA = h->reservedA;
    album->Play1Snd = h->Play1Snd;
    album->ThumbType = h->ThumbType;
    album->YokoTitle = h->YokoTitle;
    FontFromStored(&album->AbmBkTtlF, &h->AbmBkTtlF, GetDefAbmBkTitleFont);
    FontFromStored(&album->AbmTxtF, &h->AbmTxtF, GetDefAbmTxtFont);
    album->Opening = h->Opening;
    album->TagDisp = h->TagDisp;
    album->coverPictureFrame = h->coverPictureFrame;
    album->shelfPictureFrame =
        h->shelfPictureFrame >= 0 && h->shelfPictureFrame < album->frameCount ? h->shelfPictureFrame : 0;
    album->layoutLock = h->layoutLock;
    memcpy(album->reservedB, h->reservedB, sizeof(album->reservedB));
    album->DspIco = h->DspIco;
    album->playMusicOnOpen = h->playMusicOnOpen;
    album->ndbktn = h->ndbktn;
    album->ndbktxt = h->ndbktxt;
    album->ndtai = h->ndtai;
    album->stdwdt = h->stdwdt;
    album->hidekm = h->hidekm;
    album->hidelam = h->hidelam;
    album->hidelm = h->hidelm;
    album->ftc = h->ftc;
    album->tc = (COLORREF)h->tc;
    album->ndselr = h->ndselr;
    memcpy(album->reservedC, h->reservedC, sizeof(album->reservedC));
}

void PutAlbumHeaderFields(const AlbumRecord* a, AlbumIndexHeader* h)
{
    h->frameCount = a->frameCount;
    // Clears the whole field because lstrcpynA stops at the terminator; otherwise the tail of a
    // longer earlier title would stay in a header that was read and is written back.
    memset(h->title, 0, sizeof(h->title));
    lstrcpynA(h->title, a->title, sizeof(h->title)); // at most 127 bytes
    h->coverStyle = a->coverStyle;
    h->layoutType = a->layoutType;
    h->mountDesign = a->mountDesign;
    memcpy(h->bookmarks, a->bookmarks, sizeof(h->bookmarks));
    h->thumbWidth = a->thumbWidth;
    h->thumbHeight = a->thumbHeight;
    memcpy(h->linkFolder, a->linkFolder, sizeof(h->linkFolder));
    h->linkFolder[sizeof(h->linkFolder) - 1] = 0;
    h->windowRect[0] = a->windowRect.left;
    h->windowRect[1] = a->windowRect.top;
    h->windowRect[2] = a->windowRect.right;
    h->windowRect[3] = a->windowRect.bottom;
    PutAlbumDisplayFields(a, h);
}

void StoreAlbumHeaderFields(const AlbumRecord* album, AlbumIndexHeader* header)
{
    memset(header, 0, sizeof(*header));
    memcpy(header->magic, "MMalbu4", 8);
    PutAlbumHeaderFields(album, header);
}

int ParseIndexEntry(const uint8_t* data, size_t size, size_t* offset, AlbumItemRecord* record,
                    const uint8_t** thumb, uint32_t* thumbSize)
{
    size_t at = *offset;
    // The order of the tests keeps the unsigned subtractions from wrapping: at is within size
    // before size - at is formed, and at least one head is left before the head is subtracted
    // further down.
    if (at > size || size - at < ALBUM_INDEX_ENTRY_HEAD)
        return 0;
    ByteReader r = MakeReader(data, size, at);
    uint32_t length = Get32LE(r);
    if (length < ALBUM_INDEX_ENTRY_HEAD)
        return 0;
    // The length word counts the head as well as the thumbnail, so a length equal to
    // ALBUM_INDEX_ENTRY_HEAD means an entry without a thumbnail.
    uint32_t extra = length - ALBUM_INDEX_ENTRY_HEAD;
    if (size - at - ALBUM_INDEX_ENTRY_HEAD < extra)
        return 0;
    memcpy(record, data + at + 4, sizeof(*record));
    record->name[ITEM_NAME_SIZE - 1] = 0;
    record->frameSpec.font.faceName[sizeof(record->frameSpec.font.faceName) - 1] = 0;
    record->explorerCell = 0;
    if (thumb)
        *thumb = extra ? data + at + ALBUM_INDEX_ENTRY_HEAD : nullptr;
    if (thumbSize)
        *thumbSize = extra;
    *offset = at + ALBUM_INDEX_ENTRY_HEAD + extra;
    return 1;
}

void BuildIndexEntryHead(uint8_t out[ALBUM_INDEX_ENTRY_HEAD], const AlbumItemRecord* record,
                         uint32_t thumbSize)
{
    uint32_t length = ALBUM_INDEX_ENTRY_HEAD + thumbSize;
    memcpy(out, &length, 4);
    memcpy(out + 4, record, sizeof(*record));
}

int IsIndexWithoutThumbnails(uint64_t fileSize, int headerSize, int frameCount)
{
    return frameCount >= 0 &&
           fileSize == (uint64_t)headerSize + (uint64_t)ALBUM_INDEX_ENTRY_HEAD * (uint64_t)frameCount;
}

// Frees the pointer array but not the thumbnails, which belong to the buffer that was parsed. That
// buffer must therefore outlive any use of thumbs.
void FreeAlbumIndexImage(AlbumIndexImage* image)
{
    FreePtr(&image->records);
    FreePtr(&image->thumbs);
    FreePtr(&image->thumbSizes);
    image->framesRead = 0;
}

int ParseAlbumIndexImage(const uint8_t* data, size_t size, int wantRecords, AlbumIndexImage* out)
{
    memset(out, 0, sizeof(*out));
    if (!ParseAlbumIndexHeader(data, size, &out->header, &out->headerSize))
        return 0;
    int stored = out->header.frameCount;
    int count = stored > 0 ? stored : 8;
    out->withoutThumbnails = IsIndexWithoutThumbnails(size, out->headerSize, stored);
    if (out->withoutThumbnails && !wantRecords) {
        out->frameCount = count;
        return 1;
    }
    // never more records than the bytes can hold
    size_t room =
        size > (size_t)out->headerSize ? (size - (size_t)out->headerSize) / ALBUM_INDEX_ENTRY_HEAD : 0;
    // Limits the allocation by the file's real size, so a huge stored count can't ask for huge
    // blocks: with 1000 frames stored and room for 40 heads, 40 slots are made and the result is
    // at best 2.
    int capacity = (size_t)count < room ? count : (int)room;
    out->frameCount = count;
    if (capacity == 0)
        return 0;
    out->records = (AlbumItemRecord*)AllocPtr((size_t)capacity * sizeof(AlbumItemRecord));
    out->thumbs = (const uint8_t**)AllocPtr((size_t)capacity * sizeof(const uint8_t*));
    out->thumbSizes = (uint32_t*)AllocPtr((size_t)capacity * sizeof(uint32_t));
    if (!out->records || !out->thumbs || !out->thumbSizes) {
        FreeAlbumIndexImage(out);
        return -1;
    }
    size_t offset = (size_t)out->headerSize;
    int n = 0;
    while (n < capacity &&
           ParseIndexEntry(data, size, &offset, &out->records[n], &out->thumbs[n], &out->thumbSizes[n]))
        n++;
    out->framesRead = n;
    if (n == 0) {
        FreeAlbumIndexImage(out);
        return 0;
    }
    return n == count ? 1 : 2;
}

// The header is copied unchanged, so its frameCount must already equal count for a reader to find
// all the entries. Thumbnails must be blocks GetPtrLen can measure; a null one gives an entry of
// the bare head. The caller owns the result.
void* BuildAlbumIndexImage(const AlbumIndexHeader* header, const AlbumItemRecord* records,
                           void* const* thumbs, int count, size_t* size)
{
    size_t total = ALBUM_INDEX_HEADER_SIZE;
    for (int i = 0; i < count; i++)
        total += ALBUM_INDEX_ENTRY_HEAD + (thumbs && thumbs[i] ? GetPtrLen(thumbs[i]) : 0);
    uint8_t* block = (uint8_t*)AllocPtr(total);
    if (!block)
        return nullptr;
    memcpy(block, header, ALBUM_INDEX_HEADER_SIZE);
    size_t at = ALBUM_INDEX_HEADER_SIZE;
    for (int i = 0; i < count; i++) {
        uint32_t n = thumbs && thumbs[i] ? (uint32_t)GetPtrLen(thumbs[i]) : 0;
        BuildIndexEntryHead(block + at, &records[i], n);
        at += ALBUM_INDEX_ENTRY_HEAD;
        if (n)
            memcpy(block + at, thumbs[i], n);
        at += n;
    }
    if (size)
        *size = total;
    return block;
}

int ProbeAlbumIndex(const uint8_t* data, size_t size, int* frameCount, int* emptyCount, int* complete)
{
    AlbumIndexHeader header;
    int headerSize = 0;
    *frameCount = *emptyCount = *complete = 0;
    if (!ParseAlbumIndexHeader(data, size, &header, &headerSize))
        return 0;
    // Unlike ParseAlbumIndexImage, a stored 0 stays 0 here instead of becoming 8; no record is
    // then read and the index counts as complete.
    int count = header.frameCount > 0 ? header.frameCount : 0;
    *frameCount = count;
    if (IsIndexWithoutThumbnails(size, headerSize, header.frameCount)) {
        *emptyCount = count;
        *complete = 1;
        return 1;
    }
    size_t offset = (size_t)headerSize;
    int read = 0;
    AlbumItemRecord record;
    // A cut file counts only what was read: 10 frames stored, 6 readable and 2 of those unnamed
    // give frameCount 10, emptyCount 2, complete 0.
    while (read < count && ParseIndexEntry(data, size, &offset, &record, nullptr, nullptr)) {
        if (!record.name[0])
            (*emptyCount)++;
        read++;
    }
    *complete = read == count;
    return 1;
}
