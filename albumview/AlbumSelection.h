// The extra selection of an open album: a sorted list of filled frames beside the focus frame.
#pragma once
#include <windows.h>

struct AlbumRecord;

int HasMultiSelection(const AlbumRecord* album);
int IsItemSelected(const AlbumRecord* album, int frame);
int GetSelectedItem(const AlbumRecord* album, int n);
int ExtendSelection(HWND owner, AlbumRecord* album, int frame, int shift, int ctrl);
void ClearSelection(AlbumRecord* album);
int NormalizeSelection(AlbumRecord* album);
int RemoveFromSelection(AlbumRecord* album, int frame, int shiftHigher);
