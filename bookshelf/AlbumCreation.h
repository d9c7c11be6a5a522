// New albums: the shelf's new-album defaults ([CreatAbm] of BKSPROF.DAT), making albums and copying
// their settings; the album settings dialog that edits an album's options or a new album's.
#pragma once
#include <windows.h>
#include "AlbumRecord.h"

void LoadNewAlbumDefaults(AlbumRecord* album);
void SaveNewAlbumDefaults(const AlbumRecord* album);
void CopyAlbumSettings(const AlbumRecord* from, AlbumRecord* to);
// The stored count of albums to make (1..100) and the page count (even, 2..1000).
int GetNewAlbumCount(void);
int GetNewAlbumPages(void);

// Position outside 0..count-1 appends; 1 made, 0 failed or cancelled (nothing left behind).
int CreateAlbum(HWND owner, int position, int withDialog);

// What the settings dialog works on; one dialog runs at a time.
struct AlbumSettingsWorkspace {
    AlbumRecord copy; // the tabs read and write the settings here
    AlbumRecord* album;
    int newAlbum;
    int passwordWanted;
    int lockPictures;
    char password[128]; // typed on the password page; empty keeps a locked album's password
    char passwordConfirm[128];
    int linkWanted;
    char linkFolder[MAX_PATH];
    int layoutChanged;
    char layoutFile[MAX_PATH];
    char* bgmList; // 260-byte paths
    int bgmCount;
    int renameFiles;       // the file-name page: rename every picture to prefix + number
    char renamePrefix[256]; // at most 8 characters, "img" at first
};
extern AlbumSettingsWorkspace AlbumSettingsWork;

// The file-name page: pictures renamed in two passes, first to "%X%s%06d" of the tick count, the
// prefix and a number, then to "%s%06d", so that names taken by the album's own files never stand
// in the way. A failed rename asks whether to stop. 1 when every rename went through.
int RenameAlbumItemFiles(HWND owner, AlbumRecord* album, const char* prefix);
INT_PTR CALLBACK FileNameTabProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK AlbumInfoTabProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
// Runs ABMSETTINGDIALOG over AlbumSettingsWork (prepared by the caller); 1 OK, 0 cancelled.
int RunAlbumSettingsDialog(HWND owner);
int EditAlbumSettings(HWND owner, AlbumRecord* album);
// The workspace's BGM list into the album's BGM folder.
void ApplyNewAlbumBgm(HWND owner, AlbumRecord* album);
// Copies the workspace's settings into the album (no questions asked).
void ApplyAlbumSettingsCopy(const AlbumRecord* from, AlbumRecord* to);
// Link-folder check of the dialog's OK: 0 accepted, else the id of the message that refuses it.
int CheckLinkFolderChoice(const char* folder, const char* dataFolder);
