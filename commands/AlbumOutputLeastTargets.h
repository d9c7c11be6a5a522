// What the album output commands hand over to parts of the program that come later; their
// least forms live in CommandsLeastTargets.cpp until the real ones arrive.
#pragma once
#include <windows.h>
#include <stdint.h>
#include "MailSending.h"

struct AlbumRecord;

int CreateViewerSet(HWND owner, int packed, int slideShow, int cd, int reserved);
void SetCurrentAlbum(AlbumRecord* album);
int AnyItemPlayerOpen(AlbumRecord* album); // an item player window of the shown spread
