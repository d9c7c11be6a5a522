// The cover preview of an album file for the album-file chooser.
#pragma once

// The front, spine and back covers of an album file side by side at the front's height (front on
// the left for right-to-left binding), or the cover style's design preview when the file has not all
// three; headerOut (4096 bytes) gets the file's header, *lockedOut whether it carries a password.
// A new DIB, null when the file is no album file (error 1621) or its covers cannot be read.
void* ReadAlbumFileCovers(const char* path, int* lockedOut, void* headerOut);
