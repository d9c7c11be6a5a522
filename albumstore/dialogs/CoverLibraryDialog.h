// The catalogue BOOKCVRLISTDLG that shows the cover styles and the cover library to choose or delete.
#pragma once
#include <windows.h>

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
// The catalogue of the six styles and the library in a child window of parent over place (in
// parent's client coordinates); null when the library is empty or the window cannot be made.
HWND BuildCoverCatalogue(HWND parent, const RECT* place, CoverCatalogueState* s);
