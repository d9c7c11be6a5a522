// The album password asked before a locked album's window opens.
#pragma once

struct AlbumRecord;

// 1 when the window may open: the album is not locked, or the right password was typed.
int PassAlbumPasswordToOpen(AlbumRecord* album);
