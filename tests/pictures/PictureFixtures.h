// Pictures and albums for the picture-window tests.
#pragma once
#include <windows.h>
#include <string>
#include "TestKit.h"
#include <vector>

struct AlbumRecord;

namespace picturetest {

// A 24-bit picture whose pattern shows every misplaced pixel; owned by the caller.
void* PatternDib(int width, int height, int seed = 0);
// Writes PatternDib to folder\name in the format; the path, or "" on failure.
std::string WritePicture(const std::string& folder, const char* name, int width, int height, int format,
                         int seed = 0);
// Album 0 of AlbumTable with one frame per path; an empty path is an empty frame. The items are
// linked items (full paths), so no album folder is needed.
AlbumRecord* MakeAlbum(const std::vector<std::string>& paths);
void FreeAlbums();
using testkit::BoxAnswer;

// The program state image windows need, over the scratch folder of that name (its TempDir the
// temporary folder), windows of class className, a 1024 x 768 work area, the window table made.
// The folder, or "" when the table cannot be made.
std::string SetUpImageWindows(const char* scratch, const char* className);
// Destroys every image window and frees the table; the tests expect none left after destroying.
void CloseImageWindows();

// The window's client area as it is on the screen, saved as <build>\screenshots\<name>.png
// when a name is given; owned by the caller.
void* Shot(HWND window, const std::string& name = "");
void SavePng(void* dib, const std::string& name);
// Colour of a DIB pixel (x, y from the top) as a COLORREF.
COLORREF PixelOf(const void* dib, int x, int y);

} // namespace picturetest
