// Audio-CD track files and the links that stand for them.
#include "Common.h"
#include "CommonCdAudio.h"
#include "ByteReader.h"
#include "CdAudioFormats.h"
#include <string.h>

enum { CDDA_TRACK_FILE_SIZE = 44, CDDA_FMT_SIZE = 24, CDDA_LAST_TRACK = 99 };

static const char LinkMagic[8] = { 'Z', 'C', 'D', 'D', 'A', 'L', 'N', 'K' };

static int MatchTag(ByteReader& r, const char* tag)
{
    int same = 1;
    for (int i = 0; i < 4; i++)
        same &= Get8(r) == (uint8_t)tag[i];
    return same && !r.failed;
}

int ParseCDDAtrackFile(const uint8_t* data, size_t size, CddaTrackFacts* out)
{
    ByteReader r = MakeReader(data, size);
    if (!MatchTag(r, "RIFF"))
        return 0;
    Get32LE(r);
    if (!MatchTag(r, "CDDA") || !MatchTag(r, "fmt ") || Get32LE(r) < CDDA_FMT_SIZE)
        return 0;
    Get16LE(r); // version
    CddaTrackFacts facts;
    facts.track = (int)Get16LE(r);
    facts.serial = Get32LE(r);
    facts.startSector = Get32LE(r);
    facts.lengthSectors = Get32LE(r);
    for (int i = 0; i < 4; i++)
        Get8(r); // the start as frame, second, minute
    facts.lengthFrame = (int)Get8(r);
    facts.lengthSecond = (int)Get8(r);
    facts.lengthMinute = (int)Get8(r);
    Get8(r);
    if (r.failed || facts.track < 1 || facts.track > CDDA_LAST_TRACK)
        return 0;
    *out = facts;
    return 1;
}

int ParseCDDAtrackLink(const uint8_t* data, size_t size, CddaTrackLinkRecord* out)
{
    ByteReader r = MakeReader(data, size);
    CddaTrackLinkRecord link;
    memset(&link, 0, sizeof(link));
    for (char& c : link.magic)
        c = (char)Get8(r);
    link.mediumId = (int32_t)Get32LE(r);
    link.track = (int32_t)Get32LE(r);
    link.endTmsf = (int32_t)Get32LE(r);
    for (int i = 0; i < 3; i++)
        link.drive[i] = (char)Get8(r);
    Get8(r);
    if (r.failed || memcmp(link.magic, LinkMagic, sizeof(LinkMagic)) != 0 || link.track < 1 ||
        link.track > CDDA_LAST_TRACK)
        return 0;
    *out = link;
    return 1;
}

// The track's end as an MCI TMSF position (track, minute, second, frame); -1 when not known.
static int32_t TrackEnd(const CddaTrackFacts& facts)
{
    if (!facts.lengthSectors)
        return -1;
    return (int32_t)((uint32_t)facts.track | (uint32_t)facts.lengthMinute << 8 |
                     (uint32_t)facts.lengthSecond << 16 | (uint32_t)facts.lengthFrame << 24);
}

// The first bytes of a file (at most size); the count read, -1 when it cannot be opened.
static int ReadHead(const char* path, uint8_t* buffer, DWORD size)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    DWORD got = 0;
    int ok = ReadFile(file, buffer, size, &got, nullptr);
    CloseHandle(file);
    return ok ? (int)got : -1;
}

static int ReadTrackFile(const char* path, CddaTrackFacts* facts)
{
    uint8_t bytes[CDDA_TRACK_FILE_SIZE];
    int n = path ? ReadHead(path, bytes, sizeof(bytes)) : -1;
    return n > 0 && ParseCDDAtrackFile(bytes, (size_t)n, facts);
}

COMMON_API int IsCDDAtrackFile(const char* path)
{
    CddaTrackFacts facts;
    return ReadTrackFile(path, &facts);
}

COMMON_API int32_t GetMediaId2(const char* path)
{
    if (!path || !path[0])
        return 0;
    if (path[1] == ':') {
        char root[4] = { path[0], ':', '\\', 0 };
        DWORD serial = 0;
        if (GetVolumeInformationA(root, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0) && serial)
            return (int32_t)serial;
    }
    CddaTrackFacts facts;
    return ReadTrackFile(path, &facts) ? (int32_t)facts.serial : 0;
}

COMMON_API int CreateCDDAtrackLinkFile(const char* track, const char* link, int32_t mediumId)
{
    CddaTrackFacts facts;
    if (!link || !ReadTrackFile(track, &facts))
        return 0;
    CddaTrackLinkRecord record;
    memset(&record, 0, sizeof(record));
    memcpy(record.magic, LinkMagic, sizeof(LinkMagic));
    record.mediumId = mediumId ? mediumId : (int32_t)facts.serial;
    record.track = facts.track;
    record.endTmsf = TrackEnd(facts);
    if (track[0] && track[1] == ':') {
        record.drive[0] = track[0];
        record.drive[1] = ':';
    }
    SetFileAttributesA(link, FILE_ATTRIBUTE_NORMAL);
    return SaveFile(link, &record, sizeof(record), nullptr, nullptr) ? 1 : 0;
}

// Our link, or a track file itself (copied off its disc it stands for the track as well).
static int ReadLink(const char* path, CddaTrackLinkRecord* link)
{
    uint8_t bytes[CDDA_TRACK_FILE_SIZE];
    int n = path ? ReadHead(path, bytes, sizeof(bytes)) : -1;
    if (n <= 0)
        return 0;
    if (ParseCDDAtrackLink(bytes, (size_t)n, link))
        return 1;
    CddaTrackFacts facts;
    if (!ParseCDDAtrackFile(bytes, (size_t)n, &facts))
        return 0;
    memset(link, 0, sizeof(*link));
    memcpy(link->magic, LinkMagic, sizeof(LinkMagic));
    link->mediumId = (int32_t)facts.serial;
    link->track = facts.track;
    link->endTmsf = TrackEnd(facts);
    char root[4] = { path[0], ':', '\\', 0 };
    if (path[0] && path[1] == ':' && GetDriveTypeA(root) == DRIVE_CDROM) {
        link->drive[0] = path[0];
        link->drive[1] = ':';
    }
    return 1;
}

COMMON_API int IsCDDAtrackLinkFile(const char* path)
{
    CddaTrackLinkRecord link;
    return ReadLink(path, &link);
}

// The disc drive whose volume serial is mediumId; 0 when no drive holds that disc.
static char DriveOfMedium(int32_t mediumId)
{
    DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26 && mediumId; i++) {
        if (!(drives & (1u << i)))
            continue;
        char root[4] = { (char)('A' + i), ':', '\\', 0 };
        DWORD serial = 0;
        if (GetDriveTypeA(root) == DRIVE_CDROM &&
            GetVolumeInformationA(root, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0) &&
            (int32_t)serial == mediumId)
            return root[0];
    }
    return 0;
}

COMMON_API int GetTrackNumberFromCDDAtrackLinkFile(const char* link, char* device, int* from, int* to)
{
    CddaTrackLinkRecord record;
    if (!ReadLink(link, &record))
        return 0;
    char drive = DriveOfMedium(record.mediumId);
    if (device) {
        device[0] = drive ? drive : record.drive[0];
        device[1] = device[0] ? ':' : 0;
        device[2] = 0;
    }
    if (from)
        *from = record.track;
    if (to)
        *to = record.endTmsf;
    return 1;
}
