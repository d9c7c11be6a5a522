// Two spreads of an album for the turn tests: the old one shown in a window, the new one in a
// memory bitmap, each page with its own colour, a stripe and a frame, so every cut shows.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

struct SpreadColours {
    COLORREF left, right, stripe;
};
extern const SpreadColours kOldSpread;
extern const SpreadColours kNewSpread;

void PaintSpread(HDC dc, int x, int y, int width, int height, const SpreadColours& colours);

// The screen area as top-down rows of (B, G, R) bytes, width x 3 each, unpadded.
std::vector<unsigned char> CaptureScreenArea(const RECT& area);
// Mean colour of each cell of a grid over the picture: cells x rows triples.
std::vector<int> GridMeans(const std::vector<unsigned char>& bgr, int width, int height, int cells, int rows);
// A picture as a 24-bit BMP file (for looking at it).
bool SaveBgrAsBmp(const std::string& path, const std::vector<unsigned char>& bgr, int width, int height);
