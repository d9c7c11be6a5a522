// The layers the album painter composes into its off-screen image.
#pragma once
#include <windows.h>

struct AlbumRecord;

void DrawSpreadItems(HDC image, AlbumRecord* album);
void DrawPageNumbers(HDC image, AlbumRecord* album, int leftPage);
void DrawPageSlider(HDC image, AlbumRecord* album);
void DrawDeskAroundSpread(HDC image, AlbumRecord* album);
// The title strip; at zoom 80 and more a filled focus item of the spread adds a line about it.
void DrawTitleBand(HDC image, AlbumRecord* album);
// The line about item n (its name, picture size and file length, ...); empty for an empty frame.
void BuildItemInfoText(AlbumRecord* album, int n, char* out, int size);
// The window text the taskbar shows: the title, the spread's pages and the zoom.
void SetAlbumWindowTitle(AlbumRecord* album);
// 1 when the cover was drawn (0: its picture is missing).
int PaintFrontCover(HDC image, AlbumRecord* album);
// The newly opened book fading in: image (not selected into a DC) blended onto target at rising
// opacity over steps - 1 frames, ended early by a mouse press waiting in the queue. Frames drawn.
int PlayOpeningFade(HDC target, HBITMAP image, int width, int height, int steps);
void PaintBackCover(HDC image, AlbumRecord* album);
// Stretches part of a bitmap (source rows top..bottom of its full width) over a rectangle.
void StretchBitmapRows(HDC dc, const RECT* target, HBITMAP bitmap, int sourceTop, int sourceBottom);
