// Which frame holds which item: exchanging, moving, empty frames, removing, copying into another
// album, packing, and renaming an item's files.
#pragma once
#include <windows.h>

struct AlbumRecord;
struct AlbumItemRecord;

int ExchangeItems(AlbumRecord* album, int a, int b);
int MoveItemTo(AlbumRecord* album, int from, int to);
// Moves item i onto another page, centred at a point of the album window.
int MoveItemToPagePoint(AlbumRecord* album, int i, int page, const POINT* point);
int InsertEmptyFrame(HWND owner, AlbumRecord* album, int at);
int RemoveFrame(HWND owner, AlbumRecord* album, int i);
int PackFilledFrames(AlbumRecord* album);
int CopyItemToAlbum(HWND owner, AlbumRecord* source, int i, AlbumRecord* target, int j);
int ChangeItemFileName(HWND owner, AlbumRecord* album, int i, const char* name, int keepExtension);

// The trash album of the shelf (deleted items go there while the option TrashAbm is on).
int IsTrashAlbumRecord(const AlbumRecord* album);
AlbumRecord* FindTrashAlbum(void);

// An empty record keeping its layout frame, its explorer cell and its layout flags; no file is touched.
void ClearRecordKeepingFrame(AlbumItemRecord* record);
