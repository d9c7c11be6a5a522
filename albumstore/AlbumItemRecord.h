// The frame record of an album and what the store asks of it: filled, text box, thumbnails.
#pragma once
#include <windows.h>
#include "AlbumFormats.h"

struct AlbumRecord;

// Thumbnail word values beside the real block tokens
enum { THUMB_NONE = 0, THUMB_NOT_LOADED = 1 };

int IsItemFilled(const AlbumRecord* album, int i);
int ItemHasTextBox(const AlbumRecord* album, int i);
int RecordHasTextBox(const AlbumItemRecord* record);
void ToggleItemTextBox(Srect* textBox);
void SetDefaultItemTextBox(AlbumItemRecord* record);

// The thumbnail block of item i: null when the frame is empty or its thumbnail was not loaded.
void* GetItemThumbnail(const AlbumRecord* album, int i);
// Stores a block (or none) as item i's thumbnail; the previous block is not freed.
void SetItemThumbnail(AlbumRecord* album, int i, void* block);
// Marks item i as holding a thumbnail in the index that was not read.
void SetItemThumbnailNotLoaded(AlbumRecord* album, int i);
// Frees item i's thumbnail block and empties the word.
void FreeItemThumbnail(AlbumRecord* album, int i);

HWND GetItemExplorerCell(const AlbumItemRecord* record);
void SetItemExplorerCell(AlbumItemRecord* record, HWND cell);

// Item array and the thumbnail blocks beside it: resized together, new records zero. 1 ok.
int ResizeAlbumItems(AlbumRecord* album, int count);
// Moves count records (and their thumbnail blocks) from index from to index to; ranges may overlap.
void MoveAlbumItems(AlbumRecord* album, int to, int from, int count);
// Frees every thumbnail and the item array; the album's items are then not loaded.
void FreeAlbumItems(AlbumRecord* album);
