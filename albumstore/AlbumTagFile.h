// Album tag files: a bookmark carried by a dragged file.
#pragma once

enum { TAG_TEXT_MAX = 1024 };

// Writes "zelmio_album_tag ,<text>,<colour>,<album>,<slot>" and ten zero bytes; 1 ok, else no file.
int WriteAlbumTagFile(const char* path, const char* text, int colour, int albumNumber, int slot);
// 1 when the file is a tag file; out (TAG_TEXT_MAX bytes, or null) takes what follows the comma.
int ReadAlbumTagFile(const char* path, char* out);
// Splits what a tag file carries; 1 when its fields make a bookmark (text 1..28 bytes, colour < 16,
// album number below albumCount, slot < 10).
int ParseAlbumTag(const char* remainder, int albumCount, char* text, int* colour, int* albumNumber, int* slot);
