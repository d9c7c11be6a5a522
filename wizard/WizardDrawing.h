// Drawing helpers of the wizard's screens: the tiled pack pictures and texts broken into lines.
#pragma once
#include <windows.h>

// A picture of the pack, or null (no pack, no such picture); the caller frees it.
void* WizardPackDib(const char* name);
HCURSOR WizardCursor(int slot);

// The 9-slice picture with a border of edge pixels over the whole rectangle.
void DrawNineSlice(HDC dc, const void* dib, int edge, const RECT* rect);
// The 3 x 3 box of the area picture around rect: the centre tiled inside, edges and corners outside.
void DrawAreaBox(HDC dc, const void* dib, const RECT* rect);
// Part (sx, sy, sw, sh) of the DIB repeated over (x, y, w, h), the last copies cut.
void TileDib(HDC dc, const void* dib, int sx, int sy, int sw, int sh, int x, int y, int w, int h);

// Breaks text (CR LF ends a line too) into at most 32 lines no wider than width in the DC's font.
enum { WIZ_TEXT_LINES = 32, WIZ_LINE_BYTES = 256 };
int BreakTextLines(HDC dc, const char* text, int width, char lines[][WIZ_LINE_BYTES]);
int CountTextLines(HDC dc, const char* text, int width);
// The lines at (x, y), lineHeight apart; centred 1 puts them in the middle of boxHeight.
void DrawTextLines(HDC dc, const char* text, int x, int y, int width, int boxHeight, int lineHeight,
                   int centred);
int FontPixelHeight(const LOGFONTA* font);
// Pixels of a 24-bit DIB within tolerance of the key become the key (the pack's JPEG icons blur it).
void SnapToKeyColour(void* dib, COLORREF key, int tolerance);
