// Page layout files on disk: the album's PageCfg and the library's .zll files.
#pragma once
#include <windows.h>
#include <stdint.h>
#include "AlbumFormats.h"

struct AlbumRecord;

int IsPageLayoutFile(const char* path);
int InstallLayoutFile(const char* path);
// Frames of the album's layout; on request new blocks of count frameSpecs and count default flag words.
// No PageCfg (or one set aside as damaged): the four built-in frames. 0 when it cannot be read.
int ReadPageLayoutFrames(AlbumRecord* album, FrameSpec** layoutsOut, uint32_t** flagsOut);
int ReadPageLayoutRecords(AlbumRecord* album, Srect** frameRectsOut, Srect** textRectsOut, int* countOut);
void* ReadLayoutPreview(const char* path);
int16_t GetPageLayoutSum(AlbumRecord* album);
int WriteLayoutFile(AlbumRecord* album, const char* destPath, const char* sourceLayoutPath);
void DrawLayoutPictures(HDC dc, AlbumRecord* album, const char* layoutPath);
// Pixel rectangle of a pattern picture on a spread of the album's zoom (mirrored for right-to-left).
void GetLayoutPictureRect(const Srect* rect, int zoom, int rightToLeft, int spreadPixelWidth, RECT* out);
