// The layout library: LList in the install folder with one sub-folder per group ("000" built-in,
// "user" saved spreads), the default layout of each album layout type and the remembered choice.
#pragma once
#include <windows.h>

struct AlbumRecord;

// File name of the built-in default for a layout type and whether the item fonts are reset;
// null for type 7 (the album's own PageCfg).
const char* DefaultLayoutForType(int layoutType, int* resetFonts);
// "<install>\LList", "<install>\LList\<group>" ("." the root itself) into out (260 bytes).
void GetLayoutLibraryFolder(const char* group, char* out);
// The group's .zll paths, sorted, as a new block of 260-byte entries; the count, also the result (0: no
// block). displayNameOut (256 bytes) gets the group's name.
int ListLayoutFiles(char** listOut, int* countOut, const char* groupFolderName, char* displayNameOut);
// Groups: sub-folders of LList holding a .zll file, sorted, then "." last; a new block of 260-byte names.
int ListLayoutGroups(char** namesOut);
// "USER%04d.zll" with the first free number in folder; 1 with the full path in out.
int NextUserLayoutPath(const char* folder, char* out);
int SaveSpreadAsUserLayout(AlbumRecord* album);
int SaveLayoutChoice(const char* path);
// Sorts a block of count 260-byte paths, case-insensitively.
void SortLayoutPaths(char* list, int count);
