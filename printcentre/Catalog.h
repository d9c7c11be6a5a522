// The album catalogue on the print-centre page: its stored settings, paging, grid drawing and
// controls, and the page controls it shares with the album prints.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>

struct AlbumRecord;

struct CatalogSettings {
    int32_t Columns;    // 1..48
    int32_t Rows;       // 1..48
    int32_t Gap;        // percent of a cell, 0..100
    int32_t TextWidth;  // percent, 1..100
    int32_t TextHeight; // percent, 1..100
    int32_t TextLines;  // 1..48
    int32_t CellType;   // 0 picture only, 1 text right, 2 text left, 3 text below, 4 text above
    int32_t Loose;      // 1 every item takes its cell
    int32_t Repeat;     // 1 one entry per page, in every cell
    int32_t Reserved[247];
};
static_assert(sizeof(CatalogSettings) == 1024, "layout");
static_assert(offsetof(CatalogSettings, CellType) == 24, "layout");
static_assert(offsetof(CatalogSettings, Repeat) == 32, "layout");
static_assert(offsetof(CatalogSettings, Reserved) + 16 * 4 == 100, "layout");

CatalogSettings* PageCatalog(void); // the open print centre's, null while none is open
void SetDefaultCatalogSettings(CatalogSettings* c);
int OpenCatalogMode(void);
void SaveCatalogSettings(void);
int UpdateCatalogPaging(int* pageCount, int* page, int* columns, int* rows);
int CatalogAreaHitTest(POINT* pt, RECT* out);
int DrawCatalog(HDC dc, const RECT* target, int purpose);
int DrawCatalogCaption(HDC dc, const RECT* r, int item);
int OpenAlbumPrintMode(void);
// Album entries of the catalogue in album order: the selection, or every item.
int CatalogEntries(AlbumRecord* album, int* out, int max);
int ItemHasExistingPicture(AlbumRecord* album, int item);
// Lines of a text that fit the width, broken at line breaks and never inside a character.
std::vector<std::string> BreakTextLines(HDC dc, const char* text, int width, int maxLines);

// frame side
void LayoutCatalogControls(int PL, int y3, int G, int H, int show, int pageOnly);
void DrawCatalogLabels(HDC dc);
int StepCatalogSpin(HWND spin, int up); // 1 when the spin was one of the catalogue's
void ReadCatalogEdit(int id);
void ShowCatalogValues(void);
int CatalogButtonPressed(int id, int* pressed);
void CatalogButtonCommand(int id);
