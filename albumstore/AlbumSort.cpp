// Sorting items and albums: a stable merge sort over the item array whose frames stay in place.
#include "AlbumSort.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumStoreHost.h"
#include "AlbumThumbnailWorkers.h"
#include "FileKinds.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include <string.h>

// Bytes 332..349 of a record: the page number and the frame and text-box rectangles.
enum { PLACE_OFFSET = offsetof(AlbumItemRecord, frameSpec), PLACE_SIZE = 18 };
// The merge copies these 18 bytes raw, so page, frame and text box must lie side by side. A
// changed record layout stops the build here instead of scrambling the places.
static_assert(offsetof(AlbumItemRecord, frameSpec.textBox) + sizeof(Srect) == PLACE_OFFSET + PLACE_SIZE,
              "layout");

// One pair of arrays of count entries serves all levels of the recursion: a level fills them from
// index 0 only after both its halves are finished with them.
struct SortScratch {
    AlbumItemRecord* records;
    void** thumbnails;
};

// Sorts both halves and then merges them. The comparator takes positions and reads the album's own
// array, so the merge goes to the scratch arrays and is copied back only when the comparing is
// over.
static void MergeSortRange(AlbumRecord* album, int first, SortScratch* scratch, int length,
                           ItemComparator cmp, int descending, int keepPlaces)
{
    if (length < 2)
        return;
    int half = length / 2;
    MergeSortRange(album, first, scratch, half, cmp, descending, keepPlaces);
    MergeSortRange(album, first + half, scratch, length - half, cmp, descending, keepPlaces);
    int left = first, leftEnd = first + half, right = leftEnd, rightEnd = first + length, merged = 0;
    // Ends when the left half is used up, as what remains of the right half is already in place.
    // With length 5 and half 2, taking one right record makes merged 3, and the other two already
    // lie at first + 3 and first + 4. On a tie the left record is taken, which keeps the sort
    // stable.
    while (left < leftEnd) {
        int take;
        if (right >= rightEnd)
            take = left++;
        else if (cmp(album, left, right, descending) > 0)
            take = right++;
        else
            take = left++;
        scratch->records[merged] = album->items[take];
        scratch->thumbnails[merged] = album->thumbnails ? album->thumbnails[take] : nullptr;
        merged++;
    }
    for (int k = 0; k < merged; k++) {
        AlbumItemRecord* to = &album->items[first + k];
        uint8_t place[PLACE_SIZE];
        // The place of the target position is saved before the whole record is overwritten, then
        // laid over the newcomer.
        memcpy(place, (uint8_t*)to + PLACE_OFFSET, PLACE_SIZE);
        *to = scratch->records[k];
        if (keepPlaces)
            memcpy((uint8_t*)to + PLACE_OFFSET, place, PLACE_SIZE);
        if (album->thumbnails)
            album->thumbnails[first + k] = scratch->thumbnails[k];
    }
}

int MergeSortItems(AlbumRecord* album, int count, ItemComparator cmp, int descending, int keepPlaces)
{
    // Fewer than two records, or a count beyond the album's frames, returns 1 with nothing moved.
    if (!album || !album->items || count < 2 || count > album->frameCount)
        return 1;
    SortScratch scratch;
    scratch.records = (AlbumItemRecord*)AllocPtr((size_t)count * sizeof(AlbumItemRecord));
    scratch.thumbnails = (void**)AllocPtr((size_t)count * sizeof(void*));
    int ok = scratch.records && scratch.thumbnails;
    if (ok)
        MergeSortRange(album, 0, &scratch, count, cmp, descending, keepPlaces);
    FreePtr(&scratch.records);
    FreePtr(&scratch.thumbnails);
    return ok;
}

static int Filled(AlbumRecord* album, int i)
{
    // The thumbnail word decides, not the name.
    return album->items[i].thumbnail != THUMB_NONE;
}

// Steps by characters of code page 932, where the second byte of a character can have the value of
// a backslash (0x95 0x5C is one character). A bytewise search would cut such a name in two.
static const char* NamePart(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; p = CharNextExA(932, p, 0))
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    return name;
}

// Empty frames go last whatever the key and the direction: 1 when the order is decided (in *r).
static int EmptyOrder(AlbumRecord* album, int i, int j, int* r)
{
    // An empty i before a filled j gives 1. A filled i before an empty j gives 0, which is enough
    // because the merge asks only whether i belongs after j. The comparators return this before
    // they apply descending, so it is not reversed.
    int fi = Filled(album, i), fj = Filled(album, j);
    if (fi && fj)
        return 0;
    *r = !fi && fj ? 1 : 0;
    return 1;
}

int CompareItemsByName(AlbumRecord* album, int i, int j, int descending)
{
    int r;
    if (EmptyOrder(album, i, j, &r))
        return r;
    // Linked items hold whole paths, so only the file names are compared, without regard to case.
    r = lstrcmpiA(NamePart(album->items[i].name), NamePart(album->items[j].name));
    return descending ? -r : r;
}

// The file that stands for item i: its picture, or the album's own page a web link points to.
static int MeasuredFile(AlbumRecord* album, int i, WIN32_FILE_ATTRIBUTE_DATA* facts)
{
    char path[MAX_PATH];
    if (!GetItemPicturePath(album, i, path))
        return 0;
    char page[MAX_PATH];
    if (GetFileKind(path) == FILE_KIND_WEB_LINK && GetLinkedHtmlFile(album, path, page))
        lstrcpynA(path, page, MAX_PATH);
    return GetFileAttributesExA(path, GetFileExInfoStandard, facts) &&
           !(facts->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

int CompareItemsBySize(AlbumRecord* album, int i, int j, int descending)
{
    int empty;
    if (EmptyOrder(album, i, j, &empty))
        return empty;
    WIN32_FILE_ATTRIBUTE_DATA a, b;
    // A file that cannot be measured counts as equal to the other one.
    if (!MeasuredFile(album, i, &a) || !MeasuredFile(album, j, &b))
        return 0;
    // The halves are joined to 64 bits: high 1 and low 0 make 4,294,967,296. The sizes are
    // compared rather than subtracted, as a difference might not fit an int.
    uint64_t sa = ((uint64_t)a.nFileSizeHigh << 32) | a.nFileSizeLow;
    uint64_t sb = ((uint64_t)b.nFileSizeHigh << 32) | b.nFileSizeLow;
    int r = sa > sb ? 1 : sa < sb ? -1 : 0;
    return descending ? -r : r;
}

int CompareItemsByFileDate(AlbumRecord* album, int i, int j, int descending)
{
    int empty;
    if (EmptyOrder(album, i, j, &empty))
        return empty;
    WIN32_FILE_ATTRIBUTE_DATA a, b;
    if (!MeasuredFile(album, i, &a) || !MeasuredFile(album, j, &b))
        return 0;
    int r = CompareFileTime(&a.ftLastWriteTime, &b.ftLastWriteTime);
    return descending ? -r : r;
}

// A character that is no digit counts as 0 but keeps its place: "20x4" gives 2004.
static int Digits(const char* s, int n)
{
    int v = 0;
    for (int k = 0; k < n; k++)
        v = v * 10 + (s[k] >= '0' && s[k] <= '9' ? s[k] - '0' : 0);
    return v;
}

// The item's shot time; a stamp that is not valid is taken again from the picture and kept.
static FILETIME ShotTime(AlbumRecord* album, int i)
{
    AlbumItemRecord* record = &album->items[i];
    if (!IsCorrectImgTime(record->timeStamp)) {
        char path[MAX_PATH];
        if (GetItemPicturePath(album, i, path))
            memcpy(record->timeStamp, ImageTimeStr(path), ITEM_TIME_SIZE);
    }
    const char* s = record->timeStamp;
    SYSTEMTIME st = {};
    // The stamp is read as year, month, day and, if more follows, the time: "20240315093000" is 15
    // March 2024, 9:30:00. One that ends after eight digits stands for midnight.
    st.wYear = (WORD)Digits(s, 4);
    st.wMonth = (WORD)Digits(s + 4, 2);
    st.wDay = (WORD)Digits(s + 6, 2);
    if (s[8]) {
        st.wHour = (WORD)Digits(s + 8, 2);
        st.wMinute = (WORD)Digits(s + 10, 2);
        st.wSecond = (WORD)Digits(s + 12, 2);
    }
    FILETIME ft = {};
    // A date that does not exist, such as month 0, becomes time zero and so comes first in
    // ascending order.
    if (!SystemTimeToFileTime(&st, &ft))
        ft.dwLowDateTime = ft.dwHighDateTime = 0;
    return ft;
}

int CompareItemsByShotDate(AlbumRecord* album, int i, int j, int descending)
{
    int empty;
    if (EmptyOrder(album, i, j, &empty))
        return empty;
    FILETIME a = ShotTime(album, i), b = ShotTime(album, j);
    int r = CompareFileTime(&a, &b);
    return descending ? -r : r;
}

int SortAlbumByKey(AlbumRecord* album, int key, int descending)
{
    static const ItemComparator kComparators[] = { CompareItemsByName, CompareItemsBySize,
                                                   CompareItemsByFileDate, CompareItemsByShotDate };
    int loaded = 0;
    if (!album->items) {
        if (!ReadAlbumIndex(album, READ_INDEX_THUMBNAILS))
            return 0;
        loaded = 1;
    }
    // Held while records and thumbnail pointers change places, and released only after the pages
    // are laid out again.
    HoldAlbumWorkers(album);
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // An unknown key sorts nothing, but the steps after it still run.
    if (key >= 0 && key < 4)
        MergeSortItems(album, album->frameCount, kComparators[key], descending);
    HostRelayAlbumPages(album);
    SetCursor(old);
    ReleaseAlbumWorkers();
    // Only items loaded for this sort are written back here; an album that already had its items
    // keeps them in memory.
    if (loaded)
        WriteAlbumIndex(album, 1, 0, 1);
    // The cached spread and front cover may show the old order, so they are dropped before the
    // window is repainted.
    if (album->window) {
        HostFreeSpreadBitmapCache(album);
        FreePtr(&album->frontCoverPicture);
        InvalidateRect(album->window, nullptr, FALSE);
    } else if (ProgramState.BookshelfWindow) {
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
    }
    return 1;
}

int CompareAlbumTitles(int i, int j, int descending)
{
    AlbumRecord* a = GetAlbumRecord(i);
    AlbumRecord* b = GetAlbumRecord(j);
    if (!a || !b)
        return 0;
    int r = lstrcmpiA(a->title, b->title);
    return descending ? -r : r;
}

int SortAlbumsByTitle(HWND owner, int command)
{
    // Command 20597 sorts downwards, any other upwards.
    int descending = command == 20597;
    int open = 0;
    for (int n = 0; n < AlbumTable.count; n++)
        open |= AlbumTable.records[n].window != nullptr;
    if (open) {
        // Declining to close the albums returns 1, so it does not count as a failed sort.
        if (!AskQuestion(owner, IDS_CLOSE_ALL_ALBUMS_FIRST))
            return 1;
        for (int n = 0; n < AlbumTable.count; n++)
            if (AlbumTable.records[n].window)
                DestroyWindow(AlbumTable.records[n].window);
    }
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // Titles C, A, B: with i at 0, A moves to the front, giving A, C, B; with i at 1, B moves
    // before C. Titles are looked up by position, so after a move the next comparison sees the
    // album now at i. A failed move ends both loops, and earlier moves stay.
    int ok = 1;
    // Selection by insertion: the first later album that belongs before position i moves there.
    for (int i = 0; ok && i < AlbumTable.count - 1; i++)
        for (int j = i + 1; j < AlbumTable.count; j++)
            if (CompareAlbumTitles(i, j, descending) > 0 && !MoveAlbum(j, i)) {
                ShowError(owner, IDS_SORT_FAILED);
                ok = 0;
                break;
            }
    if (ProgramState.BookshelfWindow)
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
    SetCursor(old);
    return ok;
}
