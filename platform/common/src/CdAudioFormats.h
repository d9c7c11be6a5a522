// The bytes of an audio disc's track file and of our track link file, and their parsers.
#pragma once
#include <stddef.h>
#include <stdint.h>

// What a track file tells: its number, the disc's serial, where the track lies and how long it is.
struct CddaTrackFacts {
    int track;
    uint32_t serial;
    uint32_t startSector, lengthSectors;
    int lengthMinute, lengthSecond, lengthFrame;
};

// The link file: magic "ZCDDALNK", the disc's medium id, the track, its end as an MCI TMSF position
// (-1 unknown) and the drive the disc was in ("D:"). Little-endian, 24 bytes.
struct CddaTrackLinkRecord {
    char magic[8];
    int32_t mediumId;
    int32_t track;
    int32_t endTmsf;
    char drive[4];
};
static_assert(sizeof(CddaTrackLinkRecord) == 24, "layout");
static_assert(offsetof(CddaTrackLinkRecord, mediumId) == 8, "layout");
static_assert(offsetof(CddaTrackLinkRecord, endTmsf) == 16, "layout");

// 1 and the facts when the bytes are a track file ("RIFF" n "CDDA" "fmt " 24, track 1..99).
int ParseCDDAtrackFile(const uint8_t* data, size_t size, CddaTrackFacts* out);
// 1 and the record when the bytes are a link of ours.
int ParseCDDAtrackLink(const uint8_t* data, size_t size, CddaTrackLinkRecord* out);
