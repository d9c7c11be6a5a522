// What start-up and shutdown need of the album table.
#pragma once

int AllocateAlbumTable(void); // the 1 MiB table block; 1 ok
void FreeAlbumTable(void);
void ResetAlbumCount(void);
void ListRemovableDrives(void);
