// The catalogue of the album-file and picture choosers: a scrolling child window of cells, four a
// row, each with a file's name and its cover or thumbnail. One chooser runs at a time, so one
// catalogue exists at a time; its cells and selection live in FolderChooserResult.
#pragma once
#include <windows.h>
#include <stdint.h>

#define CATALOGUE_CLASS      "PLOV_IMGCLG_WND"
#define CATALOGUE_CELL_CLASS "PLOV_IMGCLGTN_WND"

struct CatalogCell {
    HWND window; // null in list mode
    char path[MAX_PATH];
    void* thumbnail; // packed DIB or null; the cell's own
    uint8_t* header; // 8192 bytes of the album file's header, or null; the cell's own
};

struct CatalogueGeometry {
    int cellWidth, cellHeight, box;
};
// Cells of a catalogue that wide: albums 4:3, pictures square; the thumbnail box 80 % of the width.
CatalogueGeometry GetCatalogueGeometry(int catalogueWidth, int albums);
POINT CatalogueCellOrigin(int index, const CatalogueGeometry& g, int scroll);
int CatalogueScrollMax(const CatalogueGeometry& g, int cells, int catalogueHeight);
// name cut to the whole characters that fit in width together with "..." (never inside a
// double-byte character); the name itself when it fits.
void FitCellName(HDC dc, const char* name, int width, char* out, int size);

// The cover of an album file as its cell shows it, fitted into box x box: a locked album's as a
// mosaic with the key over its top-left corner. header (8192 bytes) receives the file's header.
void* MakeAlbumCellPicture(const char* path, int box, uint8_t* header);
// A picture file's thumbnail fitted into box x box (decoded with that size as its hint), or null.
void* MakePictureCellPicture(const char* path, int box);

// The catalogue window over the dialog's list box listId (neither shown yet), with the cell
// geometry of albums or pictures; null when it could not be made.
HWND CreateChooserCatalogue(HWND dialog, int listId, int albums);
// The list box when the switch is off, the catalogue when it is on.
void ShowChooserCatalogue(HWND dialog, int listId, int catalogue);
// The cells made anew from the folder's files (260-byte paths): windows in catalogue mode (under a
// progress the user may stop), list entries otherwise. Albums take album files only, pictures
// pictures and movies only.
void BuildChooserCatalogue(HWND dialog, int listId, const char* files, int count, int catalogue);
// The selection emptied and the cells repainted.
void ClearCatalogueSelection(void);
// Wheel turns on the dialog: a page of the catalogue for every full notch.
void ScrollCatalogueByWheel(WPARAM wp);
// The chosen files into FolderChooserResult: the list's selected entries in list order, or the
// selected cells in the order they were picked. 0 when out of memory (nothing chosen).
int CollectCatalogueChoice(HWND dialog, int listId, int catalogue);
// Every cell destroyed and freed; the catalogue forgotten (its window goes with the dialog).
void EndChooserCatalogue(void);

enum { CATALOG_TIP_LINES = 4, CATALOG_TIP_TEXT_SIZE = 256 };
// The lines of a cell's balloon tip: a picture's file name; an album file's name, album title, size
// and last write time, each with its label. 1 when window is a cell of the open catalogue.
int GetCatalogCellTipText(HWND window, char labels[][CATALOG_TIP_TEXT_SIZE], char values[][CATALOG_TIP_TEXT_SIZE]);
// The chooser dialog that shows the open catalogue, the catalogue or one of its cells.
int IsChooserCatalogueWindow(HWND window);
