// The players sounds and movies go to, in the order the program tries them: COMMON's own player,
// outside player programs, the system's MCI window. Tests put fakes into MediaPlayers.
#pragma once
#include <windows.h>

struct MediaPlayersRecord {
    // COMMON's player (PreparePlayMov, PlayMov); 1 played; *thumbnail (or null) a picture it made
    int (*PlayMovieInOwnPlayer)(HWND owner, const char* path, void** thumbnail);
    int (*PlaySoundMedia)(HWND owner, const char* path, int useXaudio); // COMMON PlaySoundMediaFile
    int (*RunPlayer)(HWND owner, const char* commandLine);              // runs a program and waits; 1 ran
    int (*PlayMovieInMciWindow)(HWND owner, const char* path);          // 1 played
    int (*FindQuickTimePlayer)(char* out);                              // 1 when its path is known
    int (*FindWindowsMediaPlayer)(char* out); // its path under Program Files; 1 known
};
extern MediaPlayersRecord MediaPlayers;
void ResetMediaPlayers(void);

extern int PlayingSoundCount; // sounds being played by the platform player
