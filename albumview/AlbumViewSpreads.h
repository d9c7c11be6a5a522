// Spreads of an album's item array: items carry the left page number of their spread (0, 2, 4 ...)
// and stand sorted by it, so one spread's items are consecutive.
#pragma once
#include "AlbumRecord.h"
#include "AlbumSpreads.h"

int GetSpreadEndItem(const AlbumRecord* album, int n);
int GetNextSpreadFirstItem(const AlbumRecord* album);
int GetPrevSpreadLastItem(const AlbumRecord* album);
int GetItemPage(const AlbumRecord* album, int n);
int GetCurrentPage(const AlbumRecord* album);
int FindSpreadOfPage(const AlbumRecord* album, int page);
// The first item of the album's last spread; 0 without items.
int GetLastSpreadFirstItem(const AlbumRecord* album);
