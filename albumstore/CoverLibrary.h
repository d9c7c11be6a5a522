// The cover library: sets of front, back and spine pictures under <install>\COVER, listed from
// FRONT; and the catalogue BOOKCVRLISTDLG that shows the cover styles and the library to choose or delete.
#pragma once
#include "albumstore/AlbumRecord.h"

enum { COVER_LIBRARY_FRONT = 0, COVER_LIBRARY_BACK = 1, COVER_LIBRARY_SPINE = 2 };

// <install>\COVER\FRONT (BACK, SPINE); 0 when it does not fit.
int GetCoverLibraryFolder(int which, char* out);
// The spine of a library cover: the same name in SPINE, else the name with its first "cover" made "spine".
int GetLibrarySpinePath(const char* frontPath, char* out);
int GetLibraryBackPath(const char* frontPath, char* out);
// The library's front files; list (or null) gets a sorted block of 260-byte paths the caller frees.
int ListLibraryCovers(char** list, int* count);
void* MakeLibraryCoverSetDib(const char* frontPath, int width);
void ApplyLibraryCover(AlbumRecord* album, const char* frontPath);
void DeleteLibraryCover(const char* frontPath);

struct CoverCatalogueCell {
    HWND window;
    char frontPath[MAX_PATH]; // library cells only
    int marked;               // for deletion
    void* preview;            // DIB owned by the cell
};

struct CoverCatalogueState {
    HWND window; // the scrolling catalogue
    HWND dialog;
    int scrollPosition;
    int scrollRange;
    int selected;
    int cellCount;
    CoverCatalogueCell* cells; // 6 styles, then the library
    int cellWidth;
    int cellHeight;
    int wheelSum;
    int wheelBusy;
};
enum { COVER_CATALOGUE_STYLE_CELLS = 6 };

extern CoverCatalogueState* CoverCatalogue; // the one catalogue shown, null when none

INT_PTR CALLBACK CoverLibraryDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
void ShowCoverLibraryDialog(HWND owner);
void FreeCoverCatalogue(CoverCatalogueState* state);
