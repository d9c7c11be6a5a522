// The picture cover tab of the album settings: three user pictures (front, spine, back) or one of
// the six design cover styles, with previews that take dropped files.
#pragma once
#include <windows.h>

struct AlbumRecord;

enum { COVER_SLOT_FRONT = 10011, COVER_SLOT_SPINE = 10013, COVER_SLOT_BACK = 10015 };
enum { COVER_LOAD_AS_IS = 0, COVER_LOAD_DEFORM = 1, COVER_LOAD_CUT = 2 };

// How a picture of w x h becomes a cover of the slot: loadSize is the size it is scaled to first,
// finalSize the size after the cut (method 2); ask tells the ratio question (method 0). 0 when
// the picture is taken as it is.
int CoverPictureTarget(int method, int slot, int w, int h, SIZE* loadSize, SIZE* finalSize, int* ask);
int LoadCoverPicture(HWND owner, const char* path, int slot);

void PrepareCoverPicturesTab(AlbumRecord* album);
INT_PTR CALLBACK CoverPicturesTabProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
void MoveCoverPreviews(void);
// After OK: user pictures saved over the album's cover files, or the chosen style applied.
void ApplyCoverPicturesTab(AlbumRecord* album);
void FreeCoverPicturesTab(void);
