// The play-album show and the stack-photo show: an album played on a full-screen desk.
#pragma once
#include <windows.h>

struct AlbumRecord;

// 1 when the show runs or the settings were cancelled, 0 on failure.
int StartPlayAlbum(HWND owner, AlbumRecord* album);
int IsPlayAlbumRunning(void);
HWND GetPlayAlbumWindow(void);
// Whether an animated item on the shown spread is still playing its limited rounds.
int SpreadHasPlayingJpegAnimation(AlbumRecord* album);
