// Albums found damaged, told by name: at once, or listed while a report is open (the shelf's load)
// and told in one message at its end.
#pragma once
#include <windows.h>

struct AlbumRecord;

// Reports may nest; the outermost end shows the list (nothing when no album was damaged).
void BeginDamagedAlbumReport(void);
void EndDamagedAlbumReport(HWND owner);
// A file of the album that could not be read and was set aside: the read-failure message naming
// the album (its title, else its folder), now or at the end of the open report.
void ReportDamagedAlbum(HWND owner, const char* albumName);
// A damage that nothing could mend: string id (taking the name and count) at once, or listed.
void ReportUnusableAlbum(HWND owner, const char* albumName, int stringId, int count);
// The name an album is told by: its title, else its folder; out holds MAX_PATH bytes.
char* DamagedAlbumName(const AlbumRecord* album, char* out);
char* DamagedAlbumNameOf(int n, char* out); // album n of the table
