// The settings dialogs of the play-album and stack-photo shows.
#pragma once
#include <windows.h>

struct ShowConfig {
    int interval;
    int loop;
    int psize;     // stack photo: 0 small .. 3 fit all
    int saveimg;   // stack photo: offer to keep the last screen as a picture
    int wallpaper; // stack photo: offer to make the last screen the wallpaper
};

// 1 when the show is to run (config then holds the choices), 0 cancelled. minimum is 1 for the
// play-album show and 0 for the stack-photo show; viewerMode disables the two end options.
int RunPlayAlbumConfigDialog(HWND owner, ShowConfig* config);
int RunStackPhotoConfigDialog(HWND owner, ShowConfig* config, int viewerMode);
// The interval a typed number stands for: within minimum..3600.
int ClampShowInterval(int typed, int minimum);
