// What the album output commands hand over to the viewer set, the shelf and the album window
// (AlbumOutputHandOvers.cpp).
#pragma once
#include <windows.h>
#include <stdint.h>
#include "MailSending.h"

struct AlbumRecord;

int CreateViewerSet(HWND owner, int packed, int slideShow, int cd, int reserved);
void SetCurrentAlbum(AlbumRecord* album);
int AnyItemPlayerOpen(AlbumRecord* album); // an item player window of the shown spread
