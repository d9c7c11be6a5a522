// Packed-DIB routines of the plug-ins: a BITMAPINFOHEADER (or a 12-byte core header), the colour table,
// then bottom-up rows padded to 4 bytes. Every routine that returns a block, DIB or handle makes a new
// one for the caller; inputs are never changed. Null inputs give null results.
#pragma once
#include <windows.h>
#include <stdint.h>

// Information
int DibColourCount(const void* header);
int DibColourTableBytes(const void* header);
int DibBoundsRect(const void* dib, RECT* rect);
BOOL DibDimensions(const void* dib, int size[2]);
int DibBitCount(const void* dib);
int DibCompression(const void* dib);
// A header the plug-ins can draw: sane sizes, bit depth and, for a block, enough bytes for its rows.
bool DibIsUsable(const void* dib);
uint8_t* DibPixels(const void* dib);
int DibRowBytes(int width, int bitCount);
void* NewDib24(int width, int height); // zero-filled 24-bit DIB; null for sides below 1
int64_t DibBytes(const void* dib);     // header, colour table and rows
void* CopyDib(const void* dib);        // a block of exactly DibBytes

// Conversion and drawing
void* BitmapHandleToDib(HBITMAP bitmap, int compression, int bitCount, HPALETTE palette);
HBITMAP DibToBitmapHandle(const void* dib);
void* ConvertDibBitCount(const void* dib, int bitCount);
void* DibAs24Bit(const void* dib);
void* CaptureDcToDib(HDC dc, int w, int h);
int PaintDib(HDC dc, int x, int y, int w, int h, const void* dib, int xs, int ys);
int PaintDibPart(HDC dc, int x, int y, int w, int h, const void* dib, int xs, int ys, int ws, int hs);
int FillRectColour(HDC dc, int left, int top, int right, int bottom, COLORREF colour);
int MaskedStretchBlt(HDC dc, int x, int y, int w, int h, HBITMAP bitmap, int xs, int ys, int ws, int hs,
                     COLORREF key);
void SetDefaultColourTable(BITMAPINFOHEADER* header, const void* source);
BOOL ReadBitmapFileHeader(HANDLE file, uint8_t buffer[14], DWORD* position);

// Picture operations
BOOL CutDibRect(const void* dib, const RECT* rect, void** out);
void* ScaleDibStepwise(const void* dib, const RECT* size, int smooth, int abortable);
void* ScaleDibOnce(const void* dib, const RECT* size, int smooth, int abortable);
// The sizes ScaleDibStepwise passes through from (sw, sh) to (tw, th), the target last; returns the count.
int StepwiseScaleSizes(int sw, int sh, int tw, int th, SIZE* sizes, int capacity);
void* BlendDibOnto(const void* base, const RECT* rect, const void* overlay, int percent, COLORREF key);
void* TurnDib90(const void* dib);
void* TurnDib180(const void* dib);
void* TurnDib270(const void* dib);
void* FlipDibRows(const void* dib);
void* MirrorDibColumns(const void* dib);
