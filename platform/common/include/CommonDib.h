// DIB creation, transforms and drawing.
// A DIB is a packed DIB in a memory block (BITMAPINFOHEADER, colours, bottom-up rows padded to
// 4 bytes). Transforms accept 1/4/8/16/24/32-bit DIBs, never change their input and return a
// new 24-bit DIB that the caller frees with FreePtr; null means bad arguments or no memory.
// Pixel coordinates count from the top-left corner. Colours are COLORREF, -1 = none.
#pragma once
#include <stddef.h>

// Parameters of Get3dTransformedDib: eleven little-endian int32.
struct DistortionParams {
    int32_t transform; // 0 sphere, 1 ripples, 2 cylinder, 3 waves, 4 soft oval, 5 oval,
                       // 6 diffuse, 7 mosaic, 8 earthquake, 9 rotation
    int32_t value1;
    int32_t value2;
    int32_t value3;
    int32_t value4;
    int32_t value5;
    int32_t value6;
    int32_t value7;
    int32_t value8;
    uint32_t edgeColor;    // COLORREF of the area outside the picture
    int32_t transformType; // 0..7: bit 0 reverses the effect, bit 1 keeps the picture outside
                           // the shape (sphere, cylinder, ovals), bit 2 doubles its strength
};
static_assert(sizeof(DistortionParams) == 44, "layout");
static_assert(offsetof(DistortionParams, edgeColor) == 36, "layout");

// --- depth and copies ---
COMMON_API void* GetFullColorDib(const void* dib);               // 24-bit copy
COMMON_API void* ChangeDibFormat(const void* dib, int bitCount); // 1, 4, 8 (own colours kept when few enough,
                                                                 // else median cut; no dithering) or 24
// --- geometry ---
COMMON_API int CropDib(const void* dib, const RECT* part,
                       void** out); // 1 with *out = the part (clipped); else 0
COMMON_API void* GetModifyedDib(const void* dib, int width, int height, int smooth,
                                int reserved); // exact size
COMMON_API void* GetJustifyedDib(const void* dib, int width, int height, int enlarge, int smooth,
                                 int reserved); // fitted inside width x height, aspect kept
COMMON_API int GetJustifyedRect(RECT* rect, int boxWidth, int boxHeight,
                                int enlarge); // right/bottom set to the
                                              // fitted size, left/top kept; 0 when empty
COMMON_API void* Rotate90CW(const void* dib);
COMMON_API void* Rotate90CCW(const void* dib);
COMMON_API void* MirrorHorz(const void* dib); // left <-> right
COMMON_API void* MirrorVert(const void* dib); // top <-> bottom
COMMON_API void* RotateDib(const void* dib, int angle,
                           COLORREF edgeColour); // clockwise, hundredths of a degree;
                                                 // the canvas grows to hold the turned picture
COMMON_API void* EraseTransparentMargin(const void* dib,
                                        COLORREF colour); // border rows/columns of colour cut;
                                                          // null when nothing else is left
// Composes src into the target DIB (passed by address) inside rect (null = src's size at 0,0),
// stretched to the rectangle, at opacity 0..100, leaving out pixels of key. A target that is not
// 24-bit is replaced by a 24-bit copy first. 1 on success.
COMMON_API int DibSyn(void** target, const RECT* rect, const void* src, int opacity, COLORREF key);

// --- effects ---
COMMON_API void* ManupilateDibRGB(const void* dib, int red, int green,
                                  int blue); // adds -255..255 per channel
// Filters 3..20: 3 brightness, 4 contrast (-100..100), 5 hue (0..359), 6 saturation (-100..100),
// 7 gamma (value1 / 100), 9 mean and 10 median blur (radius 1..32), 11 sharpen (-10..10),
// 12 noise (0..100, value2 channel 0 all, 1 red, 2 green, 3 blue), 13 edges, 14 emboss (depth 0..100,
// value2 light direction 0..7 clockwise from the top-left), 15 negative, 16 equalise, 17 posterise (levels),
// 18 grey, 19 oil paint (brush 3..10), 20 colour count (colorBits 1/4/8/24, colorFlags: palette 1 fixed,
// 2 optimised, 8 Windows; dithering in bits 16-18). Reserved is 0. The input is left alone.
COMMON_API void* GetFilteredBitmap(const void* dib, int kind, int value1, int value2, int colorBits,
                                   int colorFlags, short reserved);
COMMON_API void* Get3dTransformedDib(const void* dib, const DistortionParams* params);

// --- bitmaps and windows ---
COMMON_API void* DibFromBitmap(HBITMAP bitmap, HPALETTE palette,
                               int bitCount);      // 0 = 24 bits; null on failure
COMMON_API HBITMAP BitmapFromDib(const void* dib); // a screen-compatible bitmap
COMMON_API HBITMAP CopyBitmap(HBITMAP bitmap);
COMMON_API HBITMAP CropBitmap(HBITMAP bitmap, const RECT* part); // the part, clipped; null when empty
COMMON_API void* DibFromWindow(HWND window, int wholeWindow);    // 1 whole window, 0 client area
COMMON_API HICON CreateIconFromDib(const void* dib);             // big icon, picture fitted and centred

// --- sizes and pixels ---
COMMON_API int GetDibSize(const void* dib, SIZE* size);
COMMON_API int GetDibRect(const void* dib, RECT* rect);         // (0, 0, width, height)
COMMON_API int GetDibBitCount(const void* dib);                 // 0 when not a DIB
COMMON_API COLORREF GetDibPixel(const void* dib, int x, int y); // -1 outside
COMMON_API int GetBitmapSize(HBITMAP bitmap, SIZE* size);

// --- drawing (1 on success) ---
COMMON_API int DibBlt(HDC dc, int x, int y, int w, int h, const void* dib, int sx, int sy); // 1:1
COMMON_API int StretchDibBlt(HDC dc, int x, int y, int w, int h, const void* dib, int sx, int sy, int sw,
                             int sh); // in the DC's stretch mode
// Part of a DIB stretched into (x, y, w, h) at opacity 0..100, leaving out key; smooth 1 filters
// the stretch (area average / bilinear), 0 takes the nearest pixels.
COMMON_API int MyDibBlt(HDC dc, int x, int y, int w, int h, const void* dib, int sx, int sy, int sw, int sh,
                        int opacity, COLORREF key, int smooth);
COMMON_API int MyDibBlt2(HDC dc, int x, int y, int w, int h, const void* dib, int sx, int sy, int sw, int sh,
                         COLORREF key);
COMMON_API int MyBitBlt(HDC dc, int x, int y, int w, int h, HBITMAP bitmap, int sx, int sy, int sw, int sh,
                        int opacity, COLORREF key);
COMMON_API int MyBitBlt2(HDC dc, int x, int y, int w, int h, HBITMAP bitmap, int sx, int sy,
                         int opacity);                                                      // 1:1
COMMON_API int DrawRect(HDC dc, int left, int top, int right, int bottom, COLORREF colour); // filled
COMMON_API int DrawWaku(HDC dc, int left, int top, int right, int bottom, int width,
                        COLORREF colour); // frame
                                          // of width pixels inside the rectangle
COMMON_API int DrawRectShadow(HDC dc, int dx, int dy, const RECT* rect); // soft shadow dx right, dy down
// Darkens (x, y, w, h) towards one edge: direction 0 left, 1 top, 2 right, 3 bottom is darkest.
COMMON_API int GetGradientBitmap(HDC dc, int x, int y, int w, int h, int direction);
// Lines (CR LF) become columns inside box, one character under the other; a column that fills up
// goes on in the next one. backColour -1 = transparent; rightToLeft 1 puts the first line on the
// right; align 0 top, 1 centred, 2 bottom.
COMMON_API int DrawMultiLineTextVertical(HDC dc, const RECT* box, const char* text, const LOGFONT* font,
                                         COLORREF colour, COLORREF backColour, int rightToLeft, int align);
COMMON_API int DrawTextInRect(HDC dc, const RECT* box, const char* text, const LOGFONT* font,
                              COLORREF colour); // centred, font sized to the box
