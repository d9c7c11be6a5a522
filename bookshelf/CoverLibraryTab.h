// The cover catalogue tab of the album settings: one whole cover set chosen from the six design
// styles and the cover library.
#pragma once
#include <windows.h>

struct AlbumRecord;

INT_PTR CALLBACK CoverLibraryTabProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
// After OK: the chosen set applied (an edited album asks first); the state is freed.
void ApplyCoverLibraryTab(HWND owner, AlbumRecord* album, int ask);
void FreeCoverLibraryTab(void);
