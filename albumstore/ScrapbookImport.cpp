// Reading scrap atom files and scrapbook files into albums as linked items.
#include "ScrapbookImport.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumFrameCount.h"
#include "AlbumIndexFile.h"
#include "AlbumStoreHost.h"
#include "AlbumThumbnailWorkers.h"
#include "PageLayoutFile.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "Progress.h"
#include "StringIds.h"
#include "Common.h"
#include <string.h>

// Brings pictures saved in two older scrap formats into albums as linked items, and tells whether
// an album counts as the scrapbook. Atom files are enumerated twice: one walk counts them for the
// progress bar, the next fills a new album, with an AtomWalk carrying the position from file to
// file. A scrapbook file is a single stream, a header and then records, read in order into the
// empty frames of a given album. Both ways end in PutScrapItem and hold the album workers while
// they fill frames.
int IsScrapbookAlbum(const AlbumRecord* album)
{
    char title[ALBUM_TITLE_SIZE];
    LoadProgramString(IDS_SCRAPBOOK_TITLE, title, sizeof(title));
    int n = lstrlenA(title);
    // The title only has to begin with the resource text, in either case: with a text of 9
    // characters, whatever follows the ninth is ignored. An empty resource text is refused, as it
    // would match every title.
    return album && n > 0 && lstrlenA(album->title) >= n &&
           CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, album->title, n, title, n) == CSTR_EQUAL &&
           !HasLinkFolder(album);
}

// A short read counts as failure, because ReadFile also reports success when the file ends before
// size bytes were read.
static int ReadExactly(HANDLE file, void* data, DWORD size)
{
    DWORD got = 0;
    return ReadFile(file, data, size, &got, nullptr) && got == size;
}

// Fields are read in file order and only as far as the out pointers ask, so a magic test reads
// just 10 bytes. path can already be filled when a bad thumbnail then makes the result 0.
int ReadScrapAtomFile(const char* file, char* path, void** thumbnail)
{
    if (thumbnail)
        *thumbnail = nullptr;
    HANDLE h = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    ScrapAtomFile head;
    int ok = 0;
    do {
        if (!ReadExactly(h, head.magic, SCRAP_ATOM_MAGIC_SIZE) ||
            (memcmp(head.magic, "Scrap_Atom", SCRAP_ATOM_MAGIC_SIZE) &&
             memcmp(head.magic, "ScrapAtom1", SCRAP_ATOM_MAGIC_SIZE)))
            break;
        if (!path && !thumbnail) {
            ok = 1;
            break;
        }
        if (!ReadExactly(h, head.path, SCRAP_PATH_SIZE))
            break;
        // The field may use all 260 bytes without a zero, so one is forced before it is treated as
        // a string.
        head.path[SCRAP_PATH_SIZE - 1] = 0;
        if (!head.path[0])
            break;
        if (path)
            lstrcpynA(path, head.path, SCRAP_PATH_SIZE);
        if (!thumbnail) {
            ok = 1;
            break;
        }
        // A length of 0 or above 0xC000 is refused before anything is allocated.
        if (!ReadExactly(h, &head.thumbnailLength, 4) || head.thumbnailLength == 0 ||
            head.thumbnailLength > SCRAP_THUMB_MAX)
            break;
        void* block = AllocPtr(head.thumbnailLength);
        if (!block)
            break;
        if (!ReadExactly(h, block, head.thumbnailLength)) {
            FreePtr(&block);
            break;
        }
        *thumbnail = block;
        ok = 1;
    } while (0);
    CloseHandle(h);
    return ok;
}

static void ScrapFolder(char* out)
{
    lstrcpynA(out, ProgramState.InstallFolder, MAX_PATH);
    CatPath(out, "Scrap");
}

// State handed through the context pointer of EnumDirEntries. The counting walk uses only count;
// the filling walk uses albumNumber, next as the frame to try first, count as the files done, and
// stopped once no frame can be had.
struct AtomWalk {
    int count;
    AlbumRecord* album;
    int albumNumber;
    int next;
    int stopped;
};

// Only the magic is tested here, so a file with a good magic but a bad thumbnail is counted now
// and skipped by ImportAtom; the bar then ends below its total.
static int CountAtom(const char* path, const WIN32_FIND_DATAA* fd, void* context)
{
    if (!(fd->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && ReadScrapAtomFile(path, nullptr, nullptr))
        ((AtomWalk*)context)->count++;
    return 1;
}

// Only the count is wanted, so both arrays are freed at once. The fallback of 8 also keeps the
// divisor in ImportScrapFile above zero.
static int FramesPerSpread(AlbumRecord* album)
{
    FrameSpec* specs = nullptr;
    uint32_t* flags = nullptr;
    int k = ReadPageLayoutFrames(album, &specs, &flags);
    FreePtr(&specs);
    FreePtr(&flags);
    return k > 0 ? k : 8;
}

// Frame i becomes a linked item of the picture at path, with the block as its thumbnail.
static void PutScrapItem(AlbumRecord* album, int i, const char* path, void* thumbnail)
{
    // The block goes to the album here and the callers do not free it afterwards. It is still read
    // by the animation test just below.
    SetItemThumbnail(album, i, thumbnail);
    AlbumItemRecord* record = &album->items[i];
    if (IsThisAnimation(thumbnail))
        record->words[0] |= 1u << FRAME_FLAG_ANIMATION;
    record->kind = ITEM_KIND_LINKED;
    lstrcpynA(record->name, path, ITEM_NAME_SIZE);
}

// The next empty frame from *next on; the album grows by a spread when none is left. -1 failed.
static int NextEmptyFrame(HWND owner, AlbumRecord* album, int* next)
{
    while (*next < album->frameCount && IsItemFilled(album, *next))
        (*next)++;
    if (*next >= album->frameCount &&
        !SetAlbumFrameCount(owner, album, album->frameCount + FramesPerSpread(album), 0))
        return -1;
    return *next < album->frameCount ? (*next)++ : -1;
}

static int ImportAtom(const char* file, const WIN32_FIND_DATAA* fd, void* context)
{
    AtomWalk* walk = (AtomWalk*)context;
    if (walk->stopped || (fd->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 1;
    char path[SCRAP_PATH_SIZE];
    void* thumbnail = nullptr;
    if (!ReadScrapAtomFile(file, path, &thumbnail))
        return 1;
    // The record is looked up by number for each file, since the file before may have made the
    // album grow.
    AlbumRecord* album = GetAlbumRecord(walk->albumNumber);
    int i = album ? NextEmptyFrame(ProgramState.BookshelfWindow, album, &walk->next) : -1;
    if (i < 0) {
        FreePtr(&thumbnail);
        // Later files are then passed over without being opened. The block was freed because no
        // item took it.
        walk->stopped = 1;
        return 1;
    }
    PutScrapItem(album, i, path, thumbnail);
    StepProgress(++walk->count);
    return 1;
}

int ImportScrapAtoms(HWND owner)
{
    char folder[MAX_PATH];
    ScrapFolder(folder);
    if (CheckFileExistence(folder) != 2)
        return 1;
    AtomWalk walk = {};
    EnumDirEntries(folder, "*", CountAtom, &walk);
    int result = 1;
    if (walk.count > 0) {
        AlbumRecord model;
        InitAlbumRecord(&model);
        LoadProgramString(IDS_SCRAPBOOK_TITLE, model.title, ALBUM_TITLE_SIZE);
        if (!InsertNewAlbumAt(owner, 0, &model)) {
            result = 0;
        } else {
            int progress = BeginProgress(owner, walk.count, 0);
            AlbumRecord* album = GetAlbumRecord(0);
            if (!ReadAlbumIndex(album, READ_INDEX_THUMBNAILS)) {
                result = 0;
            } else {
                HoldAlbumWorkers(album);
                // The second walk has its own counters: count starts again at 0 and now drives the
                // progress bar.
                AtomWalk fill = {};
                fill.albumNumber = 0;
                EnumDirEntries(folder, "*", ImportAtom, &fill);
                ReleaseAlbumWorkers();
                WriteAlbumIndex(GetAlbumRecord(0), 1, 0, 1);
            }
            if (progress)
                EndProgress();
            HostOnAlbumCountChanged(AlbumTable.count);
        }
    }
    DeleteAllFilesUnderDir(folder);
    return result;
}

int IsScrapFile(const char* path)
{
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    ScrapFileHeader header;
    // The 8 bytes compared include the terminating zero, so longer text beginning with MMscrap
    // does not match.
    int ok = ReadExactly(h, &header, sizeof(header)) && !memcmp(header.magic, "MMscrap", 8);
    CloseHandle(h);
    return ok;
}

int ImportScrapFile(HWND owner, const char* path, AlbumRecord* album)
{
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ScrapFileHeader header;
    if (h == INVALID_HANDLE_VALUE) {
        ShowError(owner, IDS_NOT_SCRAPBOOK_FILE);
        return 0;
    }
    if (!ReadExactly(h, &header, sizeof(header)) || memcmp(header.magic, "MMscrap", 8) || header.count < 0) {
        CloseHandle(h);
        ShowError(owner, IDS_NOT_SCRAPBOOK_FILE);
        return 0;
    }
    // The number outlives the pointer: album is fetched again by it once the window has been
    // opened.
    int n = GetAlbumNumber(album);
    if (!IsAlbumEmpty(album) && !AskQuestion(owner, IDS_SCRAP_INTO_EMPTY_FRAMES)) {
        CloseHandle(h);
        return 0;
    }
    if (!album->window && !HostOpenAlbumWindow(owner, album, 1)) {
        CloseHandle(h);
        return 0;
    }
    album = GetAlbumRecord(n);
    if (!album || !album->items) {
        CloseHandle(h);
        return 0;
    }
    // the records only ever go into empty frames: grow by whole spreads until they fit
    int perSpread = FramesPerSpread(album);
    int empty = CountEmptyFrames(owner, album);
    if (empty < header.count) {
        int missing = header.count - empty;
        // Rounds the shortage up to whole spreads. With 8 frames a spread, 3 empty and 12 records,
        // 9 are missing and (9 + 7) / 8 * 8 adds 16.
        int grow = (missing + perSpread - 1) / perSpread * perSpread;
        if (album->frameCount + grow > 32767 ||
            !SetAlbumFrameCount(owner, album, album->frameCount + grow, 0)) {
            CloseHandle(h);
            return 0;
        }
    }
    int progress = BeginProgress(owner, header.count, 1);
    HoldAlbumWorkers(album);
    int result = 1, next = 0;
    for (int k = 0; k < header.count; k++) {
        if (progress && IsProgressAborted())
            break;
        while (next < album->frameCount && IsItemFilled(album, next))
            next++;
        if (next >= album->frameCount)
            break;
        ScrapRecordHeader record;
        // The size includes the 264 bytes of this header, so 1264 means a thumbnail of 1000. A
        // size of 264 or less would leave no thumbnail, and one above 0x1000000 bytes is refused
        // before allocating.
        if (!ReadExactly(h, &record, sizeof(record)) || record.size <= (int32_t)sizeof(record) ||
            record.size - (int32_t)sizeof(record) > 0x1000000) {
            ShowError(owner, IDS_NOT_SCRAPBOOK_FILE);
            result = 0;
            break;
        }
        DWORD length = (DWORD)(record.size - (int32_t)sizeof(record));
        void* thumbnail = AllocPtr(length);
        if (!thumbnail) {
            ShowError(owner, IDS_OUT_OF_MEMORY);
            result = 0;
            break;
        }
        if (!ReadExactly(h, thumbnail, length)) {
            FreePtr(&thumbnail);
            ShowError(owner, IDS_NOT_SCRAPBOOK_FILE);
            result = 0;
            break;
        }
        record.path[SCRAP_PATH_SIZE - 1] = 0;
        PutScrapItem(album, next++, record.path, thumbnail);
        if (progress)
            StepProgress(k + 1);
    }
    ReleaseAlbumWorkers();
    if (progress)
        EndProgress();
    CloseHandle(h);
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
    return result;
}
