// Drives, removable discs, and the library's own sound and movie players.
#pragma once
#include "Common.h"

// --- drives ---
// The drive type of a root ("R:\"): 2 removable, 3 fixed, 4 network, 5 CD-ROM, 6 RAM disk; 0 no such drive.
COMMON_API int MyGetDriveType(const char* root);
// The drive roots, 4 bytes each ("C:\" and a zero), into buffer of size bytes; the bytes used, 0 none.
COMMON_API int MyGetLogicalDriveStrings(int size, char* buffer);
// The id of the disc holding path (its volume serial number); 1 ok, *id untouched on failure.
COMMON_API int GetMediaId(const char* path, int32_t* id);

// --- players ---
// Plays a sound file to its end (Esc or the owner's closing stops it); useXaudio is taken and not
// needed, MP3 goes through the system's MCI. 1 when it played.
COMMON_API int PlaySoundMediaFile(HWND owner, const char* path, int useXaudio);
// Opens a movie in a player window of ours: a child over place (client coordinates of owner) when
// place is given, else a centred window owned by owner. thumbnail (or null) gets no picture from this
// player and is set null. 1 with *player set, 0 when the movie cannot be opened.
COMMON_API int PreparePlayMov(HWND owner, const char* path, void** thumbnail, HWND* player, const RECT* place,
                              int inPlace);
// Plays a prepared movie until it ends, Esc is pressed, its window is closed or *stop (or null)
// becomes nonzero; then closes it. Afterwards *player and *stop are 0. 1 when it played.
COMMON_API int PlayMov(HWND* player, int* stop);
// A movie file that exists (IsMovExtension): 1.
COMMON_API int IsMovFile(const char* path);
// Starts each movie in a player child of owner over rects[i] (client coordinates), its window into
// players[i] (0 when it cannot be played); nothing more starts once *stop (or null) is set. The
// players run until owner destroys them. The count started.
COMMON_API int PlayMovs(HWND owner, const char (*paths)[MAX_PATH], const RECT* rects, HWND* players, int count,
                        int* stop);
// The QuickTime player's program when one is registered; 1 found.
COMMON_API int GetQuickTimeMoviePlayerPath(char* out);
