// Searching the pictures of an album or of the whole shelf: by the words of their memos, by file
// name, extension, size and date, and for byte-identical picture files.
#pragma once
#include <windows.h>
#include <stdint.h>

struct AlbumRecord;

struct SearchDate {
    uint16_t year;
    uint8_t month, day;
};

struct SearchConditions {
    int allWords; // 1 every word must occur
    int scope;    // 0 the given album, 1 every album of the shelf
    char* text;
    char** words;
    int wordCount;
    int dateFilter;
    SearchDate from, to;
    char extensions[260]; // ';'-separated, empty = any
    char nameParts[260];
    int sizeFrom, sizeTo; // kilobytes; -1 no size filter
};
extern SearchConditions SearchState;

struct SearchHit {
    int album, item, group;
};
static_assert(sizeof(SearchHit) == 12, "layout");

struct SearchHitList {
    SearchHit* hits;
    int count;
};
extern SearchHitList SearchHits;
// The open result dialog of a search (either kind), null when none; no balloon tip is made meanwhile.
extern HWND SearchResultWindow;
void FreeSearchHits(void);

// Lines of the text between CR and LF characters, empty ones dropped.
int CountSearchWords(const char* text);
// Points words at the pieces of text (which it cuts with zeros); returns their count.
int SplitSearchWords(char* text, char** words);
// Clamps both dates; side 1 moves the to date onto an earlier from date, side 2 the from date.
void NormaliseSearchDate(SearchDate* from, SearchDate* to, int side);
// (month + year * 12) * 31 + day of a file's local last write time; -1 when it cannot be read.
int SearchDateValue(const char* path);
int SearchDateValueOf(const SearchDate* date);

int RunTextSearch(HWND owner, AlbumRecord* album);
int RunFileNameSearch(HWND owner, AlbumRecord* album);
int RunSamePictureSearch(HWND owner, AlbumRecord* album);
// Whether two files of the same length hold the same bytes (compared in 64 KiB blocks).
int SameFileContents(const char* a, const char* b, uint64_t length, void* bufferA, void* bufferB);
// A copy of the distinct hits in a new album "検索結果"; 1 when it was made.
int ExtractHitsToAlbum(HWND owner);
// The distinct hits (one equal to its predecessor counts once).
int CountDistinctHits(void);

INT_PTR CALLBACK SearchTextDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);   // SEARCHTEXTDIALOG
INT_PTR CALLBACK SearchFileDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);   // SRCHFILEDIALOG
INT_PTR CALLBACK SearchSameDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);   // SRCHSAMEIMGDIALOG
INT_PTR CALLBACK SearchResultDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp); // EXECSEARCHDIALOG
INT_PTR CALLBACK SameResultDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);   // EXECSEARCHSAMEIMGDIALOG
