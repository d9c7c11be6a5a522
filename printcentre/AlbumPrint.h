// The album prints on the print-centre page: a spread rendered afresh, or the album window's look.
#pragma once
#include <windows.h>

int RenderPrintPage(HDC dc, const RECT* area, int page, int ruleFlag, int purpose); // 0 nothing drawn
void SetAlbumPrintPageCount(void); // modes 4 and 5, while the count is 0
int BuildAlbumPicture(void);
int AlbumAreaHitTest(POINT* pt, RECT* out);
void DrawAlbumArea(HDC dc, const RECT* target, int purpose);
void FreeAlbumPrintBackground(void); // the kept spread background, at close
