// Opening the active shelf: its password once per run, its album folder tidied and renumbered,
// and the album table read from the album indexes.
#include "Bookshelf.h"
#include "AlbumFolderTidy.h"
#include "ScrapbookImport.h"
#include "BookshelfIds.h"
#include "BookshelfPassword.h"
#include "BookshelfProfile.h"
#include "ShelfHost.h"
#include "DamagedAlbums.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumIndexFormat.h"
#include "AlbumRecord.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "ProfileWriters.h"
#include "PathFolders.h"
#include "ProgramFolders.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Progress.h"
#include "Common.h"
#include "WaitCursor.h"

enum { LOAD_PROGRESS_STEPS = 100 };

// Set once a shelf was opened with its password (or without one): the question is asked once a run.
static int ShelfPasswordSettled;

void AskShelfPasswordAgain(void)
{
    ShelfPasswordSettled = 0;
}

// The next shelf after a refused password; 0 when there is none. *changed says a shelf was given up.
static int PassShelfPasswords(HWND owner, int* changed)
{
    int start = ActiveBookshelf.active, candidate = -1;
    for (;;) {
        char stored[SHELF_PASSWORD_TEXT_SIZE];
        if (!GetBookshelfPassword(ActiveBookshelf.active, stored))
            return 1;
        int right = AskBookshelfPassword(owner, ActiveBookshelf.active, stored);
        SecureZeroMemory(stored, sizeof(stored));
        if (right)
            return 1;
        do
            candidate++;
        while (candidate == start);
        char folder[MAX_PATH];
        GetBookshelfFolder(candidate, folder);
        if (CheckFileExistence(folder) != 2)
            return 0;
        WriteProfileInt("common", "activebks", candidate, ProgramState.ProfilePath);
        if (!InitBookshelves())
            return 0;
        // a profile that cannot be written still opens the candidate
        if (ActiveBookshelf.active != candidate && candidate < ActiveBookshelf.count)
            LoadActiveBookshelf(candidate);
        *changed = 1;
    }
}

static int EnsureFolder(const char* path)
{
    return !path[0] || CheckFileExistence(path) == 2 || CreateFolder(path);
}

static void EmptyAlbumTable(void)
{
    for (int i = 0; i < AlbumTable.count; i++) {
        FreeAlbumItems(&AlbumTable.records[i]);
        FreePtr(&AlbumTable.records[i].strayFiles);
    }
    AlbumTable.count = 0;
}

// The bar appears with the first step, after the books of the first view were read and painted.
struct LoadProgress {
    HWND owner;
    int wanted, running;
    LoadProgress(HWND owner, int wanted) : owner(owner), wanted(wanted), running(0) {}
    void Step(int done, int total)
    {
        if (wanted && !running) {
            wanted = 0;
            if (!IsProgressActive())
                running = BeginProgress(owner, LOAD_PROGRESS_STEPS, 0);
        }
        if (running && total > 0)
            StepProgress(done * LOAD_PROGRESS_STEPS / total);
    }
    ~LoadProgress()
    {
        if (running)
            EndProgress();
    }
};


// Album n's header into its record; an index that cannot be read is set aside for a fresh one.
static void ReadAlbumHeader(int n, AlbumIndexHeader* header, AlbumRecord* album)
{
    InitAlbumRecord(album);
    int read = ConvertLegacyAlbum(header, n);
    if (!read && !ProgramState.ViewerMode && ProgramState.DataFolderWritable) {
        char folder[MAX_PATH], index[MAX_PATH] = "MMalbum";
        GetNumberedAlbumFolder(n, folder);
        GetNumberedAlbumFilePath(n, index);
        if (CheckFileExistence(index) == 1)
            SetAsideDamagedFile(index);
        if (CreateNewAlbumProfile(folder, 8, nullptr, 0, 0, 0))
            read = ConvertLegacyAlbum(header, n);
    }
    if (read)
        LoadAlbumHeaderFields(album, header, ProgramOptions.JpegTnQuality);
}

// The settings older versions kept outside the albums go into every album's header.
static void ApplyShelfWideSettings(HWND owner, int sideways)
{
    int thumbType = ProgramOptions.JpegThumb;
    if (!sideways && thumbType == -1)
        return;
    for (int i = 0; i < AlbumTable.count; i++) {
        AlbumRecord* album = &AlbumTable.records[i];
        if (sideways)
            album->YokoTitle = sideways;
        if (thumbType != -1)
            album->ThumbType = thumbType;
        RewriteAlbumIndexHeader(owner, album);
    }
    ProgramOptions.JpegThumb = -1;
}

static int LoadAlbumTable(HWND owner, int count, int withProgress, LoadProgress* progress)
{
    EmptyAlbumTable();
    void* block = ReAllocPtr2(AlbumTable.records, (size_t)count * sizeof(AlbumRecord), ALBUM_TABLE_STEP);
    AlbumIndexHeader* header = (AlbumIndexHeader*)AllocPtr(sizeof(AlbumIndexHeader));
    if (block)
        AlbumTable.records = (AlbumRecord*)block;
    if (!block || !header) {
        FreePtr(&header);
        ShowError(owner, IDS_OUT_OF_MEMORY);
        return 0;
    }
    int painting = withProgress && BookshelfHost.PaintLoadedBook;
    long long widths = 0;
    for (int j = 0; j < count; j++) {
        ReadAlbumHeader(j, header, &AlbumTable.records[j]);
        AlbumTable.count = j + 1;
        if (painting)
            painting = BookshelfHost.PaintLoadedBook(j);
        BookshelfViewState.scrollRange = GrowShelfScrollRange(j, &widths);
        if (!painting)
            progress->Step(j + 1, count);
    }
    FreePtr(&header);
    return 1;
}

int OpenBookshelf(HWND owner, int withProgress)
{
    int changed = 0;
    // the explorer asks as the shelf window does
    int mainWindow = ProgramState.BookshelfWindow || ProgramState.ExplorerWindow;
    if (!ShelfPasswordSettled && mainWindow && !ProgramState.ViewerMode) {
        if (!PassShelfPasswords(owner, &changed))
            return 0;
        ShelfPasswordSettled = 1;
    }
    if (changed && BookshelfHost.ReloadShelfDesign) {
        if (!BookshelfHost.ReloadShelfDesign())
            return 0;
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
    }
    int sideways = ProgramState.ViewerMode ? 0 : TakeLegacyShelfKeys();
    if (!ProgramState.ViewerMode &&
        (!EnsureFolder(ProgramState.TempFolder) || !EnsureFolder(ActiveBookshelf.shelfFolder) ||
         !EnsureFolder(ActiveBookshelf.albumFolder))) {
        ShowError(owner, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    LoadProgress progress(owner, withProgress);
    WaitCursor cursor;
    int count = 0;
    if (ProgramState.ViewerMode || !ProgramState.DataFolderWritable)
        count = CountAlbumFolders(ActiveBookshelf.albumFolder);
    else if (!TidyAlbumFolder(owner, ActiveBookshelf.albumFolder, &count))
        return 0;
    // the albums found damaged are told once, by name, when all are read
    BeginDamagedAlbumReport();
    int loaded = LoadAlbumTable(owner, count, withProgress, &progress);
    EndDamagedAlbumReport(owner);
    if (!loaded)
        return 0;
    ApplyShelfWideSettings(owner, sideways);
    // scrap atom files left by other programs become a scrapbook album at the front
    if (!ProgramState.ViewerMode && ProgramState.DataFolderWritable)
        ImportScrapAtoms(owner);
    if (BookshelfViewState.focusAlbum >= AlbumTable.count)
        BookshelfViewState.focusAlbum = AlbumTable.count ? AlbumTable.count - 1 : 0;
    BookshelfViewState.scrollRange = GetShelfScrollRange();
    return 1;
}
