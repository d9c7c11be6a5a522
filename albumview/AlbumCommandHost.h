// The album window hands its WM_COMMAND to the album commands, which sit above it: the program's
// top fills AlbumCommandHost at start-up (tests install their own). Null: only the window's own
// caption buttons work.
#pragma once
#include <windows.h>

struct AlbumRecord;

struct AlbumCommandHostRecord {
    // Runs command id on the album of the window; 1 when a command of the table ran.
    int (*RunAlbumCommand)(HWND window, AlbumRecord* album, int id);
};
extern AlbumCommandHostRecord AlbumCommandHost;

LRESULT OnAlbumCommand(HWND window, UINT message, WPARAM wp, LPARAM lp);
// The shown spread's movies and web panes close, with all also its stereo viewers; 1 when some
// window was closed.
int CloseItemPlayers(int all);
