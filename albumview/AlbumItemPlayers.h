// Sounds and background music of an open album, played in hidden MCI windows that report their
// end to the album window.
#pragma once
#include <windows.h>

struct AlbumRecord;

void StartAlbumBgm(AlbumRecord* album);
void CloseAlbumBgm(AlbumRecord* album);
void CloseItemSound(AlbumRecord* album);
// Posts UM_PLAYITEMSOUND for the first item of the shown spread whose sound file exists.
void PlayFirstSpreadSound(AlbumRecord* album);
void PostPlayPageItems(AlbumRecord* album);
// The tune after n: n + 1 when the album has it, else 0.
int NextBgmTune(const AlbumRecord* album, int n);

LRESULT OnAlbumPlayItemSound(HWND window, UINT message, WPARAM wp, LPARAM lp);
// A "file:" link (INTERNET_URL_SIZE bytes) to a page below the album's _HTML_ folder becomes that
// file's path when it is there; a name that would leave the folder keeps the link as written.
void ResolveAlbumHtmlLink(const AlbumRecord* album, char* url);
// Some movie of the shown spread plays.
int AnyMoviePlayerOpen(void);
// The window of browser pane n of the shown spread (tests look at it); null when none.
HWND PagePaneWindow(int n);
LRESULT OnAlbumPlayPageMedia(HWND window, UINT message, WPARAM wp, LPARAM lp);
LRESULT OnAlbumMciNotifyMode(HWND window, UINT message, WPARAM wp, LPARAM lp);

// Opens item's picture file for viewing (OpenItemFile); 0 when nothing was opened.
int OpenItemPicture(HWND window, AlbumRecord* album, int item, int openFlag, int actionFlag);
