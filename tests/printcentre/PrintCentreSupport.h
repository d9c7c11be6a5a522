// Shared set-up of the print-centre tests: pictures, a page state without windows, answering boxes.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "TestKit.h"

struct PrintCentreState;

namespace pctest {

// A 24-bit picture with a pattern that shows misplaced pixels; owned by the caller (FreePtr).
void* PatternDib(int width, int height, int seed = 0);
std::string WritePicture(const std::string& folder, const char* name, int width, int height, int seed = 0);
// The program state the print centre needs over a scratch folder: the install folder is the
// distribution (its print-centre pack), the profile and temporary folder are the scratch folder's.
std::string UseScratchProgram(const char* name);
// A print-centre state without windows for a page of W x H view pixels; PrintCentre points to it.
PrintCentreState* NewPageState(int mode, int W, int H);
void FreePageState(void);
// Adds a picture (a copy of dib) or a text to the page.
void AddPicture(void* dib, RECT rect, int page = 0);
void AddText(const char* text, RECT rect, int page = 0);
// Adds a free-form text between two guide lines (view pixels) in the default font; 1 ok.
int AddFreeText(const char* text, const std::vector<POINT>& first, const std::vector<POINT>& second,
                 COLORREF colour);
// A straight guide line of count points from a to b.
std::vector<POINT> Line(POINT a, POINT b, int count);

using testkit::BoxAnswer;
// The Shift-JIS form of a UTF-8 text, as the program's windows hold it.
std::string Sjis(const char* utf8);
// Colour of a DIB pixel (x, y from the top).
COLORREF PixelOf(const void* dib, int x, int y);
void SavePng(const void* dib, const std::string& name);

} // namespace pctest
