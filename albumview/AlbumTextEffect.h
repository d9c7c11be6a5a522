// A free-form text on the spread: its two guide lines drawn with the mouse, shown with its handles
// until the next click elsewhere, which turns it into a picture item on top of the spread.
#pragma once
#include <windows.h>

struct AlbumRecord;

// Starts placing a text: the next two presses in the window draw its guide lines. 1 ok.
int BeginFreeTextPlacement(AlbumRecord* album, const char* text, const LOGFONTA* font, COLORREF colour);
int IsTextEffectPlacing(const AlbumRecord* album);
int HasPageTextEffect(const AlbumRecord* album);
// The part of the shown text under a window point (1000-1004), 0 for none.
int PageTextEffectPortion(const AlbumRecord* album, POINT pt);
void PickTextEffectGuideLine(AlbumRecord* album, HWND window);
void DrawPageTextEffect(HDC dc, AlbumRecord* album);
int DragTextEffectGuide(AlbumRecord* album, POINT pt, int part);
// Ends a text being placed and turns a shown text into an item; what the keys, the wheel, the
// other clicks and the window's closing do first.
void SettleTextEffects(AlbumRecord* album);
int CommitTextEffectAsItem(AlbumRecord* album);
// Frees what the album's text effects hold (the window closes).
void FreeAlbumTextEffects(AlbumRecord* album);
