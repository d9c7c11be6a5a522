// The layers the album painter composes into its off-screen image.
#pragma once
#include <windows.h>

struct AlbumRecord;

void DrawSpreadItems(HDC image, AlbumRecord* album);
void DrawPageNumbers(HDC image, AlbumRecord* album, int leftPage);
void DrawPageSlider(HDC image, AlbumRecord* album);
void DrawDeskAroundSpread(HDC image, AlbumRecord* album);
void DrawTitleBand(HDC image, AlbumRecord* album);
void PaintFrontCover(HDC image, AlbumRecord* album);
void PaintBackCover(HDC image, AlbumRecord* album);
// Stretches part of a bitmap (source rows top..bottom of its full width) over a rectangle.
void StretchBitmapRows(HDC dc, const RECT* target, HBITMAP bitmap, int sourceTop, int sourceBottom);
