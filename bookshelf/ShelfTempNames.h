// Temporary files named after an album's title, and deleting the last dragged-out album program.
#pragma once
#include <windows.h>

// <folder>\<title><extension>: characters a file name cannot hold become '_', the title is cut (never
// inside a double-byte character) so the path, with room for "(nn)", stays under 260; 0 when even
// a one-character name does not fit. Never anywhere but inside the folder.
int MakeTitleTempPath(const char* folder, const char* title, const char* extension, char* out);
// Tries to delete the file up to attempts times, waitMs apart; 1 when it is gone.
int DeleteFileWithRetries(const char* path, int attempts, int waitMs);
