// The album file export dialog: where the file goes, whether it runs by itself, and its password.
#pragma once
#include <windows.h>

struct AlbumFileDialogData {
    char path[MAX_PATH];
    int selfRunning;    // 1 "exe", 0 "abm"
    int lock;           // in: the album is locked; out: the file gets a password
    int hasPassword;    // in: a password is known already (an empty entry keeps it)
    char password[128]; // out: the typed password, empty when the known one is kept
};

// 1 on OK with the dialog's choices in data, 0 when cancelled.
int RunAlbumFileDialog(HWND owner, AlbumFileDialogData* data);
INT_PTR CALLBACK AlbumFileDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
