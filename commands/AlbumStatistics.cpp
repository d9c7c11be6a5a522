// The statistics report of an album for its settings dialog's information page. Each line is
// formatted on its own into the report block, so no line and no total can overrun it.
#include "AlbumStatistics.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumItemSounds.h"
#include "AlbumLock.h"
#include "AlbumViewSpreads.h"
#include "MessageBoxes.h"
#include "StringIds.h"
#include "WaitCursor.h"
#include "Common.h"
#include "CommonText.h"
#include <stdio.h>
#include <string.h>

// Measures the files of an album and writes the figures as one block of text. The frames, tunes,
// covers and page layout are measured first, with pictures, memos, sounds and music kept in
// FileSizeTally sums; the lines are formatted afterwards, since the totals need every sum.
// ReportBuffer carries the write position from one append to the next, so the order of the calls
// is the order of the lines. A file that is missing, or a folder in its place, has length 0 here
// and adds nothing to a total.
static unsigned long long FileLength(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined. A file of 5368709120 bytes arrives as high 1 and low 1073741824.
    return ((unsigned long long)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

// The tally must start zeroed, as the count decides how the first length is treated.
void AddFileSize(FileSizeTally* t, unsigned long long bytes)
{
    t->count++;
    t->total += bytes;
    if (bytes > t->largest)
        t->largest = bytes;
    // The first length is taken whatever it is: a zeroed tally has smallest 0, which no later
    // length could go below. Lengths 300 and then 200 give largest 300 and smallest 200.
    if (t->count == 1 || bytes < t->smallest)
        t->smallest = bytes;
}

void SizeText(unsigned long long bytes, char* out)
{
    // The helper gets the size in units of 1048576 bytes, so 1572864 bytes are passed as 1.5.
    GetByteSizeString((double)bytes / 1048576.0, out, 1);
}

// The string-table line is the format and must hold a single %s for the value. The value itself is
// only an argument, so a percent sign in an album title is copied as it stands.
void ReportAppend(ReportBuffer* r, int stringId, const char* text)
{
    char format[512];
    LoadProgramString(stringId, format, sizeof(format));
    if (r->used >= r->size - 1)
        return;
    int n = snprintf(r->text + r->used, (size_t)(r->size - r->used), format, text);
    // snprintf returns the length the whole line would have had, even when it was cut. With used
    // at 12000 and a line of 500 in a block of 12288, used becomes 12287, the place of the closing
    // NUL, and later appends then return at the check above.
    r->used = n < 0 ? r->used : r->used + n < r->size ? r->used + n : r->size - 1;
}

void ReportAppendNumber(ReportBuffer* r, int stringId, long long number)
{
    char text[32];
    snprintf(text, sizeof(text), "%lld", number);
    // the strings take a number as %d: write it as text through the same format with %s
    char format[512];
    LoadProgramString(stringId, format, sizeof(format));
    char* d = strstr(format, "%d");
    // A format without a plain %d adds no line at all.
    if (!d || r->used >= r->size - 1)
        return;
    // With %d, snprintf would read an int where a long long was passed; the digits are therefore
    // made beforehand and the local copy of the format is changed to take text.
    d[1] = 's';
    int n = snprintf(r->text + r->used, (size_t)(r->size - r->used), format, text);
    r->used = n < 0 ? r->used : r->used + n < r->size ? r->used + n : r->size - 1;
}

static void ReportSizes(ReportBuffer* r, const FileSizeTally& t, int totalId, int largestId, int smallestId)
{
    char text[BYTE_SIZE_TEXT];
    SizeText(t.total, text);
    ReportAppend(r, totalId, text);
    SizeText(t.largest, text);
    ReportAppend(r, largestId, text);
    SizeText(t.count ? t.smallest : 0, text);
    ReportAppend(r, smallestId, text);
}

// *out stays null until the last line is written, so after a return of 0 the caller has nothing to
// free.
int BuildAlbumStatisticsText(AlbumRecord* album, char** out)
{
    *out = nullptr;
    WaitCursor cursor;
    char folder[MAX_PATH] = "", longFolder[MAX_PATH] = "", index[MAX_PATH] = "";
    // The long form is only for display, and the files are still reached through folder. If the
    // conversion fails, the report shows folder itself.
    if (GetAlbumFolder(album, folder) && !GetLongPath(folder, longFolder))
        lstrcpynA(longFolder, folder, MAX_PATH);
    GetAlbumIndexPath(album, index);
    unsigned long long indexBytes = FileLength(index);
    ReportBuffer r = { (char*)AllocPtr(ALBUM_STATISTICS_SIZE), 0, ALBUM_STATISTICS_SIZE };
    if (!r.text)
        return 0;
    r.text[0] = 0;

    int filled = 0;
    FileSizeTally pictures = {}, sounds = {}, texts = {};
    for (int i = 0; album->items && i < album->frameCount; i++) {
        char path[MAX_PATH];
        if (!IsItemFilled(album, i))
            continue;
        filled++;
        // A filled frame whose picture file is gone still counts as filled but not as a picture,
        // so the two numbers in the report can differ.
        if (GetItemPicturePath(album, i, path) && CheckFileExistence(path) == 1)
            AddFileSize(&pictures, FileLength(path));
        if (ItemHasSound(album, i)) {
            GetItemSoundPath(album, i, path);
            if (CheckFileExistence(path) == 1)
                AddFileSize(&sounds, FileLength(path));
        }
        if (ItemHasMemo(album, i)) {
            GetItemMemoPath(album, i, path);
            if (CheckFileExistence(path) == 1)
                AddFileSize(&texts, FileLength(path));
        }
    }
    FileSizeTally music = {};
    char tune[MAX_PATH];
    // Tunes are asked for by number until the first one that is refused, with 1000 as the upper
    // bound. Unlike the item files they are not checked for existence, so a listed tune without a
    // file counts with length 0.
    for (int n = 0; n < 1000 && GetAlbumBgm(album, tune, n); n++)
        AddFileSize(&music, FileLength(tune));
    unsigned long long covers = 0, layout = 0;
    static const char* const coverNames[] = { "@FrCvr@", "@SpCvr@", "@BkCvr@" };
    for (const char* name : coverNames) {
        char path[MAX_PATH];
        lstrcpynA(path, folder, MAX_PATH);
        CatPath(path, name);
        covers += FileLength(path);
    }
    char pageCfg[MAX_PATH];
    lstrcpynA(pageCfg, folder, MAX_PATH);
    CatPath(pageCfg, "PageCfg");
    layout = FileLength(pageCfg);
    // The index is left out of the data total and comes in only with the album total below.
    unsigned long long data = covers + layout + music.total + texts.total + sounds.total + pictures.total;
    unsigned long long whole = data + indexBytes;

    char lock[256], link[MAX_PATH + 1], pages[512], format[512];
    LoadProgramString(IsAlbumLocked(album) ? IDS_STATS_SET : IDS_STATS_NOT_SET, lock, sizeof(lock));
    if (album->linkFolder[0])
        lstrcpynA(link, album->linkFolder, sizeof(link));
    else
        LoadProgramString(IDS_STATS_NOT_SET, link, sizeof(link));
    LoadProgramString(IDS_STATS_PAGES, format, sizeof(format));
    // The format must take two ints, the page number first and the frame count second. The
    // finished text then goes as the value into a line of its own.
    snprintf(pages, sizeof(pages), format, album->items ? GetItemPage(album, album->frameCount) : 0,
             album->frameCount);

    ReportAppend(&r, IDS_STATS_TITLE, album->title);
    ReportAppend(&r, IDS_STATS_FOLDER, longFolder);
    ReportAppend(&r, IDS_STATS_PASSWORD, lock);
    ReportAppend(&r, IDS_STATS_LINK_FOLDER, link);
    ReportAppend(&r, IDS_STATS_PAGES_LINE, pages);
    ReportAppendNumber(&r, IDS_STATS_FRAMES, filled);
    ReportAppendNumber(&r, IDS_STATS_PICTURES, pictures.count);
    ReportSizes(&r, pictures, IDS_STATS_PICTURE_TOTAL, IDS_STATS_PICTURE_LARGEST, IDS_STATS_PICTURE_SMALLEST);
    ReportAppendNumber(&r, IDS_STATS_TEXTS, texts.count);
    ReportSizes(&r, texts, IDS_STATS_TEXT_TOTAL, IDS_STATS_TEXT_LARGEST, IDS_STATS_TEXT_SMALLEST);
    ReportAppendNumber(&r, IDS_STATS_SOUNDS, sounds.count);
    ReportSizes(&r, sounds, IDS_STATS_SOUND_TOTAL, IDS_STATS_SOUND_LARGEST, IDS_STATS_SOUND_SMALLEST);
    char text[BYTE_SIZE_TEXT];
    SizeText(layout, text);
    ReportAppend(&r, IDS_STATS_LAYOUT, text);
    SizeText(covers, text);
    ReportAppend(&r, IDS_STATS_COVERS, text);
    ReportAppendNumber(&r, IDS_STATS_TUNES, music.count);
    SizeText(music.total, text);
    ReportAppend(&r, IDS_STATS_MUSIC, text);
    SizeText(data, text);
    ReportAppend(&r, IDS_STATS_DATA_TOTAL, text);
    SizeText(indexBytes, text);
    ReportAppend(&r, IDS_STATS_INDEX, text);
    SizeText(whole, text);
    ReportAppend(&r, IDS_STATS_ALBUM_TOTAL, text);
    *out = r.text;
    return 1;
}
