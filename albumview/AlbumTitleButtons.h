// The album window's caption buttons: close, minimise and, when the album may be edited, card
// view, album settings and layout lock.
#pragma once
#include <windows.h>

struct AlbumRecord;

void CreateAlbumTitleButtons(AlbumRecord* album);
void DestroyAlbumTitleButtons(AlbumRecord* album);
void LayoutAlbumTitleButtons(AlbumRecord* album);
int GetTitleButtonsLeft(const AlbumRecord* album); // the window width when there is none
void ShowAlbumTitleButtons(AlbumRecord* album, int show);
void RedrawAlbumTitleButtons(AlbumRecord* album);
int IsCloseTitleButton(HWND window);
int IsMinimizeTitleButton(HWND window);
int IsSettingsTitleButton(HWND window);
int IsCardViewTitleButton(HWND window);
int IsLayoutLockTitleButton(HWND window);
// The album window's owner-draw request for a title button; 1 when it was one.
int DrawAlbumTitleButton(HWND window, const DRAWITEMSTRUCT* item);
