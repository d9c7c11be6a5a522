// The album commands that change an album as a whole: sorting, clearing, page count, splitting,
// combining, tidying and duplicating.
#pragma once
#include <windows.h>

struct AlbumRecord;

int ClearAlbumContents(HWND owner, AlbumRecord* album, int ask); // 1 done, 2 stopped part-way, 0 not done
// The split's new title: the old one with "@" while it is shorter than 127 bytes.
void MakeSplitAlbumTitle(const char* title, char* out);
// The index of the first frame after the last frame on page (from the end); -1 when none is on it.
int FrameAfterPage(const AlbumRecord* album, int page);
// The frame count after adding (P - L) / 2 spreads of k frames, or cutting after page P.
int PageCountTarget(const AlbumRecord* album, int pages, int framesPerSpread);
int DuplicateAlbum(HWND owner, AlbumRecord* album);
// The shelf's maintenance and search commands on its focused album; > 0 done.
int RunMaintenanceCommand(HWND window, AlbumRecord* album, int id);

// The dialogs' result (a page number or an album number), read after the dialog ends.
extern int MaintenanceDialogChoice;
INT_PTR CALLBACK PageCountDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK SeparateAlbumDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK CombineAlbumsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK DuplicateModeDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// SELABMDIALOG: every album's title; lp (or null) points to the int that receives the chosen
// album's number. 1 when one was chosen, 0 cancelled.
INT_PTR CALLBACK ChooseAlbumDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
