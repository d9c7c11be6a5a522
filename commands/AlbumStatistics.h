// The statistics report of an album (the settings dialog's information page).
#pragma once
#include <windows.h>
#include "CommonText.h"

struct AlbumRecord;

enum { ALBUM_STATISTICS_SIZE = 12288 };

// A new block of ALBUM_STATISTICS_SIZE bytes with the report (Shift-JIS, NUL-terminated) in *out;
// the caller frees it. 0 when memory runs out.
int BuildAlbumStatisticsText(AlbumRecord* album, char** out);

// Count, total, largest and smallest of a set of file lengths.
struct FileSizeTally {
    int count;
    unsigned long long total, largest, smallest;
};
void AddFileSize(FileSizeTally* t, unsigned long long bytes);
// A byte count as the size text of the reports.
void SizeText(unsigned long long bytes, char* out);

// A report being written: each append formats one string-table line with one value, cut at the end.
struct ReportBuffer {
    char* text;
    int used, size;
};
void ReportAppend(ReportBuffer* r, int stringId, const char* text);
void ReportAppendNumber(ReportBuffer* r, int stringId, long long number);
