// The album index MMalbum as bytes: headers of every version, frame entries, whole images.
// Pure functions over buffers; the file side is AlbumIndexFile.cpp.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "AlbumFormats.h"
#include "AlbumRecord.h"

struct AlbumRecord;

// Header size given by the magic at the start, 0 for an unknown magic.
int GetAlbumIndexHeaderSize(const uint8_t* data, size_t size);
// Fills out (zero beyond the version's size) from the start of data; 1 for a known magic.
// Strings come out terminated; an "MMalbu3" header gets its bookmark frames times 4.
int ParseAlbumIndexHeader(const uint8_t* data, size_t size, AlbumIndexHeader* out, int* headerSize);
// The load rules of a header going into its record. jpegOption: JpegTnQuality, -1 unset.
void LoadAlbumHeaderFields(AlbumRecord* album, const AlbumIndexHeader* header, int jpegOption);
// What an index read refreshes on an album of the table: thumbnail size, qualities, window place.
void LoadAlbumReadFields(AlbumRecord* album, const AlbumIndexHeader* header, int jpegOption);
// The display settings both the album index header and the album file header carry, from the record.
template <class Header> void PutAlbumDisplayFields(const AlbumRecord* a, Header* h)
{
    h->zoom = a->zoom;
    h->HideSldr = a->HideSldr;
    h->HidePgNum = a->HidePgNum;
    h->PgngOrdr = a->PgngOrdr;
    h->HideCurl = a->HideCurl;
    h->reservedA = a->reservedA;
    h->Play1Snd = a->Play1Snd;
    h->ThumbType = a->ThumbType;
    h->YokoTitle = a->YokoTitle;
    memcpy(&h->AbmBkTtlF, &a->AbmBkTtlF, sizeof(h->AbmBkTtlF));
    memcpy(&h->AbmTxtF, &a->AbmTxtF, sizeof(h->AbmTxtF));
    h->Opening = a->Opening;
    h->TagDisp = a->TagDisp;
    h->coverPictureFrame = a->coverPictureFrame;
    h->shelfPictureFrame = a->shelfPictureFrame;
    h->layoutLock = a->layoutLock;
    memcpy(h->reservedB, a->reservedB, sizeof(h->reservedB));
    h->DspIco = a->DspIco;
    h->playMusicOnOpen = a->playMusicOnOpen;
    h->ndbktn = a->ndbktn;
    h->ndbktxt = a->ndbktxt;
    h->ndtai = a->ndtai;
    h->stdwdt = a->stdwdt;
    h->hidekm = a->hidekm;
    h->hidelam = a->hidelam;
    h->hidelm = a->hidelm;
    h->jpegq = a->jpegq;
    h->j2kq = a->j2kq;
    h->ftc = a->ftc;
    h->tc = (int32_t)a->tc;
    h->ndselr = a->ndselr;
    memcpy(h->reservedC, a->reservedC, sizeof(h->reservedC));
}
// The record's fields into a zeroed current-version header (magic included).
void StoreAlbumHeaderFields(const AlbumRecord* album, AlbumIndexHeader* header);
// Puts the record's fields into a header as read, keeping every byte it does not own.
void PutAlbumHeaderFields(const AlbumRecord* album, AlbumIndexHeader* header);

// The frame entry at *offset: record (explorer cell cleared, name terminated) and its thumbnail bytes.
// 0 when the entry is cut short or its length word is impossible; *offset then stays.
int ParseIndexEntry(const uint8_t* data, size_t size, size_t* offset, AlbumItemRecord* record,
                    const uint8_t** thumb, uint32_t* thumbSize);
// Length word and record of an entry whose thumbnail bytes follow.
void BuildIndexEntryHead(uint8_t out[ALBUM_INDEX_ENTRY_HEAD], const AlbumItemRecord* record,
                         uint32_t thumbSize);
// A file of exactly this size carries no thumbnail bytes at all.
int IsIndexWithoutThumbnails(uint64_t fileSize, int headerSize, int frameCount);

struct AlbumIndexImage {
    AlbumIndexHeader header;
    int headerSize;
    int frameCount;           // as stored (0 becomes 8), bounded by what the bytes can hold
    int framesRead;           // records parsed; below frameCount for a cut file
    int withoutThumbnails;    // the size says no entry has thumbnail bytes
    AlbumItemRecord* records; // framesRead records (a block; null when none)
    const uint8_t** thumbs;   // into the parsed bytes; null entries for none
    uint32_t* thumbSizes;
};
// Parses a whole index. wantRecords 0 with a size that says "no thumbnails" reads no record.
// 1 when the header is known and every stored frame was read, 2 when the entries stop early,
// 0 for an unknown header or no readable record where records are expected, -1 without memory.
int ParseAlbumIndexImage(const uint8_t* data, size_t size, int wantRecords, AlbumIndexImage* out);
void FreeAlbumIndexImage(AlbumIndexImage* image);
// A whole current-version index; returns a new block of *size bytes.
void* BuildAlbumIndexImage(const AlbumIndexHeader* header, const AlbumItemRecord* records,
                           void* const* thumbs, int count, size_t* size);

// Looks into a stored index without loading it: its frame count, how many of the records read have
// an empty name, and whether all frameCount records could be read (a file without thumbnail bytes
// counts as read and empty). 0 for an unknown magic.
int ProbeAlbumIndex(const uint8_t* data, size_t size, int* frameCount, int* emptyCount, int* complete);
