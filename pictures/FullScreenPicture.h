// The full-screen picture window: one picture over the whole screen, stepping through an album.
#pragma once
#include <windows.h>

struct AlbumRecord;
struct MyThreadRecord;

enum { FULLSCREEN_SHADOW = 0, FULLSCREEN_FIT = 1, FULLSCREEN_TILE = 2 };

// mode FULLSCREEN_*. When the window is already open it shows this picture instead. 1 shown, 0 not.
int OpenFullScreenPicture(HWND owner, const char* path, AlbumRecord* album, int item, int mode);
int IsFullScreenPictureWindow(HWND window);
HWND GetFullScreenPictureWindow(void);
int LoadFullScreenPicture(HWND window, const char* path);
int DrawFullScreenPicture(HDC dc, int fromPaint, MyThreadRecord* worker);
// The path of the picture shown (empty when none) and the album item (-1 outside albums).
const char* GetFullScreenPicturePath(void);
int GetFullScreenPictureItem(void);
