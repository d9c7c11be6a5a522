// Writing the pictures of an album or of the explorer's folder into a folder in one chosen format.
#pragma once
#include <windows.h>

struct AlbumRecord;

// The profile keys of the shelf that hold the last export folder and format choice.
extern const char ExportFolderKey[];
extern const char ExportFormatKey[];

// Writes the explorer folder's pictures (when it shows some) or the album's selected items (all of
// them without a multi-selection) into the folder and format choice of the shelf profile. A target
// name that is taken is made unique, whether the picture is re-encoded or copied as it is; the first
// write that fails is reported and ends the run. 0 only when there is nothing to export from.
int ExportPicturesToFolder(HWND owner, AlbumRecord* album);
