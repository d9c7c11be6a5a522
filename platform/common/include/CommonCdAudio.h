// Audio-CD tracks: the track files the system shows on an audio disc ("Track01.cda") and our link
// files that stand for a track as an item's sound.
#pragma once
#include <windows.h>
#include <stdint.h>

#ifndef COMMON_API
#define COMMON_API extern "C"
#endif

// Nonzero when path is a track file of an audio disc (its 44 bytes: "RIFF", "CDDA", "fmt ").
COMMON_API int IsCDDAtrackFile(const char* path);
// The medium id of the disc that holds path (its volume serial; a track file's own serial when the
// volume cannot be asked); 0 on failure.
COMMON_API int32_t GetMediaId2(const char* path);
// Writes a link to the track file track as link (replacing it), with the disc's medium id (0: the
// track file's serial). 1 ok.
COMMON_API int CreateCDDAtrackLinkFile(const char* track, const char* link, int32_t mediumId);
// Nonzero when path is such a link, or a track file (a copy of one stands for the track as well).
COMMON_API int IsCDDAtrackLinkFile(const char* path);
// The link's disc drive ("D:", the drive that now holds the disc when one does, else the one it
// was in), the track's start and its end as MCI TMSF positions (to -1 when the end is not known). 1 ok.
COMMON_API int GetTrackNumberFromCDDAtrackLinkFile(const char* link, char* device, int* from, int* to);
