// The catalogue of the album-file chooser: a scrolling child window of cells, four a row, each
// with a file's name and its cover.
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
