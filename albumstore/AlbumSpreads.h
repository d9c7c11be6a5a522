// Spreads of an album: the frames shown together on one page pair.
#pragma once

struct AlbumRecord;

int CountSpreadItems(const AlbumRecord* album, int n);   // frames on the spread of item n
int GetSpreadFirstItem(const AlbumRecord* album, int n); // first frame of the spread of item n
