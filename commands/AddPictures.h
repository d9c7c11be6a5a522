// What the commands that bring pictures in share: the target album made ready, and the path list
// handed to the album store's insertion job.
#pragma once
#include <windows.h>

struct AlbumRecord;

// A new album when *album is null (it becomes the last of the table); an empty album without
// title gets the default name. 0 when no album could be made.
int PrepareTargetAlbum(HWND owner, AlbumRecord** album);
// The same, then an empty album whose title is empty or the default name takes name (cut to
// 127 bytes between characters) as its title.
int PrepareNamedTargetAlbum(HWND owner, AlbumRecord** album, const char* name);
// Cuts text to at most 127 bytes without splitting a double-byte character.
void CutAlbumTitle(char* text);
// The job takes the list (260-byte paths) and runs one file per tick of the shelf's timer.
// start -1 appends. 1 handed over.
int HandOverInsertJob(HWND owner, AlbumRecord* album, char* list, int count, int start);
// COMMON's per-picture callback of AcquireFromTwain; record is its TwainAcquireRecord. 0 ends.
int CALLBACK TwainImageReceived(HGLOBAL image, void* record);
// The shelf's commands that add pictures (-1 for other ids): into the focused album, or a new one.
int RunShelfAddPicturesCommand(HWND window, int id, AlbumRecord* focused);
