// Files dropped on the shelf or on a book, and the one file handed to the program (forwarded by a
// second start, pending from the command line, or from a command file), each dispatched by its kind.
#include "Bookshelf.h"
#include "BookshelfView.h"
#include "CommonKeyFiles.h"
#include "BookshelfIds.h"
#include "AlbumCreation.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumStoreHost.h"
#include "FileKinds.h"
#include "ShelfHost.h"
#include "PageLayoutFile.h"
#include "DesignPacks.h"
#include "Bookends.h"
#include "DesignSchemes.h"
#include "AppMessages.h"
#include "BalloonHelp.h"
#include "CommandLine.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "SoundEffects.h"
#include "Common.h"
#include <shellapi.h>
#include <string.h>

// Finds out what kind of file the shelf was given and acts on it. GetShelfFileKind sorts a path
// into one kind, and two dispatchers use the answer: OpenDroppedOrCommandFile for files from the
// command line, a second start or a command file, and DropSingleFile for a drop of exactly one
// file. A drop that is not finished there goes to the album under the mouse, or to a new album,
// whose window then takes the files. New albums go to the end of the table, so the code finds them
// as number AlbumTable.count - 1.
static int HasExtension(const char* path, const char* const* list)
{
    const char* ext = GetFileExtension(path);
    if (!ext)
        return 0;
    // The lists hold extensions without a dot and end with a null pointer; upper and lower case
    // are the same.
    for (; *list; list++)
        if (lstrcmpiA(ext, *list) == 0)
            return 1;
    return 0;
}

static int IsSoundFile(const char* path)
{
    static const char* const kSounds[] = {
        "wav", "mid", "midi", "rmi", "mp3", "wma", "aif", "aiff", nullptr
    };
    return HasExtension(path, kSounds);
}

// A scrap file begins with the zero-terminated text "MMscrap" in its first 12 bytes.
static int IsScrapFile(const char* path)
{
    // Sharing for writing lets the test succeed while another program still has the file open.
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    char head[12] = {};
    DWORD got = 0;
    // Eight bytes are compared, the seven letters and the zero, so a longer word with the same
    // start does not match. A file shorter than 12 bytes is not a scrap file.
    int ok = ReadFile(file, head, sizeof(head), &got, nullptr) && got == sizeof(head) &&
             memcmp(head, "MMscrap", 8) == 0;
    CloseHandle(file);
    return ok;
}

// The order of the tests decides, since the first match is returned. The special formats come
// first and the general picture test last, so that a broad match cannot hide a special one. A
// missing path gives SHELF_FILE_UNKNOWN.
int GetShelfFileKind(const char* path)
{
    if (!path || !path[0])
        return SHELF_FILE_UNKNOWN;
    int exists = CheckFileExistence(path);
    if (exists == 2)
        return SHELF_FILE_FOLDER;
    if (exists != 1)
        return SHELF_FILE_UNKNOWN;
    // Three answers: above 0 for an album file, 0 for one that needs a newer program, below 0 for
    // something else.
    int album = IsAlbumFileKind(path);
    if (album > 0)
        return SHELF_FILE_ALBUM;
    if (album == 0)
        return SHELF_FILE_NEWER_ALBUM;
    if (IsBackupFileKind(path))
        return SHELF_FILE_BACKUP;
    if (IsBookshelfFileKind(path))
        return SHELF_FILE_BOOKSHELF;
    if (IsTotalDesignPack(path))
        return SHELF_FILE_TOTAL_DESIGN;
    if (IsAlbumTagFileKind(path))
        return SHELF_FILE_TAG;
    if (IsBookshelfPack(path))
        return SHELF_FILE_BOOKSHELF_PACK;
    if (IsAlbumPack(path))
        return SHELF_FILE_ALBUM_PACK;
    if (IsMenuSheetPack(path))
        return SHELF_FILE_MENU_SHEET_PACK;
    if (IsPrintCentrePack(path))
        return SHELF_FILE_PRINT_CENTRE_PACK;
    if (IsWizardPack(path))
        return SHELF_FILE_WIZARD_PACK;
    if (IsBookendFile(path))
        return SHELF_FILE_BOOKEND;
    if (IsPageLayoutFile(path))
        return SHELF_FILE_PAGE_LAYOUT;
    if (IsPackedCoverFileKind(path))
        return SHELF_FILE_PACKED_COVER;
    // The two host probes may be unset; their kinds are then not recognised and the tests below go
    // on.
    if (BookshelfHost.ProbeLayoutFile && BookshelfHost.ProbeLayoutFile(path))
        return SHELF_FILE_PRINT_LAYOUT;
    if (BookshelfHost.ProbeGreetingCardFile && BookshelfHost.ProbeGreetingCardFile(path))
        return SHELF_FILE_GREETING_CARD;
    if (IsScrapFile(path))
        return SHELF_FILE_SCRAP;
    if (IsSoundFile(path))
        return SHELF_FILE_SOUND;
    // Key files are taken out here, so that one GetFileKind knows is not handled as a picture.
    if (GetFileKind(path) != FILE_KIND_NONE && !IsKeyFile(path))
        return SHELF_FILE_PICTURE;
    return SHELF_FILE_UNKNOWN;
}

// Meant for the moment after CreateAlbum. The range is computed again first, because the old one
// does not yet include the new book.
static void FocusAndShowLastAlbum(void)
{
    BookshelfViewState.focusAlbum = AlbumTable.count - 1;
    BookshelfViewState.scrollRange = GetShelfScrollRange();
    ScrollShelfTo(BookshelfViewState.scrollRange);
}

// Brings an open album window to the front, or opens the album; 1 when it is shown.
static int ShowAlbum(HWND owner, int n)
{
    AlbumRecord* album = GetAlbumRecord(n);
    if (!album)
        return 0;
    // The handle is checked with IsWindow too, so a stale one leads to opening the album anew.
    if (album->window && IsWindow(album->window)) {
        if (IsIconic(album->window))
            ShowWindow(album->window, SW_RESTORE);
        SetForegroundWindow(album->window);
        return 1;
    }
    return HostOpenAlbumWindow(owner, album, 1) != 0;
}

static int OpenAlbumFile(HWND owner, const char* path)
{
    // A file that belongs to an album on this shelf shows that album and is not read into a second
    // one.
    int found = FindShelfAlbumForFile(path);
    if (found >= 0)
        return ShowAlbum(owner, found);
    if (!CreateAlbum(owner, -1, 0))
        return 0;
    FocusAndShowLastAlbum();
    int n = AlbumTable.count - 1;
    ShowAlbum(owner, n);
    AlbumRecord* album = GetAlbumRecord(n);
    if (!ReadAlbumFile(owner, path, album)) {
        // The album made for this file is of no use without it. With force set, ConfirmDeleteAlbum
        // asks one question and not two; it belongs to the album's window if that is open.
        ConfirmDeleteAlbum(album->window ? album->window : owner, album, 1);
        return 0;
    }
    return 1;
}

static int OpenScrapFile(HWND owner, const char* path)
{
    if (!CreateAlbum(owner, -1, 0))
        return 0;
    FocusAndShowLastAlbum();
    AlbumRecord* album = GetAlbumRecord(AlbumTable.count - 1);
    // Set before the window opens, so that the window can show the title from the start.
    LoadProgramString(IDS_SCRAPBOOK_TITLE, album->title, ALBUM_TITLE_SIZE);
    ShowAlbum(owner, AlbumTable.count - 1);
    album = GetAlbumRecord(AlbumTable.count - 1);
    return ImportScrapFile(owner, path, album) ? 1 : 0;
}

// Opens one file by its kind. Kinds without a case, such as folders, sounds and tag files, do
// nothing and return 1. The two functions that work through a list ignore the result, so one
// failure does not stop the files after it.
int OpenDroppedOrCommandFile(HWND owner, const char* path)
{
    switch (GetShelfFileKind(path)) {
    case SHELF_FILE_ALBUM: return OpenAlbumFile(owner, path);
    case SHELF_FILE_NEWER_ALBUM: ShowNewVersionRequired(owner); return 1;
    case SHELF_FILE_BACKUP: return RestoreBackup(owner, path) ? 1 : 0;
    case SHELF_FILE_BOOKSHELF: return ImportBookshelfFile(owner, path) ? 1 : 0;
    case SHELF_FILE_TOTAL_DESIGN: InstallTotalDesignPack(path); return 1;
    case SHELF_FILE_BOOKSHELF_PACK: InstallBookshelfPack(path); return 1;
    case SHELF_FILE_MENU_SHEET_PACK: InstallMenuSheetPack(path); return 1;
    case SHELF_FILE_PRINT_CENTRE_PACK: InstallPrintCentrePack(path); return 1;
    case SHELF_FILE_WIZARD_PACK: InstallWizardPack(path); return 1;
    case SHELF_FILE_BOOKEND: InstallBookend(path); return 1;
    case SHELF_FILE_ALBUM_PACK: InstallAlbumPack(path); return 1;
    case SHELF_FILE_PAGE_LAYOUT: return InstallLayoutFile(path) ? 1 : 0;
    case SHELF_FILE_PACKED_COVER: return ImportPackedCoverFile(owner, path) ? 1 : 0;
    case SHELF_FILE_PRINT_LAYOUT:
        // Without a print centre the file counts as handled, and nothing happens.
        if (BookshelfHost.RunPrintCentre)
            BookshelfHost.RunPrintCentre(owner, path, nullptr, 7);
        return 1;
    case SHELF_FILE_GREETING_CARD:
        if (BookshelfHost.RunPrintCentre)
            BookshelfHost.RunPrintCentre(owner, path, nullptr, 8);
        return 1;
    case SHELF_FILE_SCRAP: return OpenScrapFile(owner, path);
    case SHELF_FILE_PICTURE: return HostOpenItemFile(owner, path, -1, 0, 0, 1) ? 1 : 0;
    }
    return 1;
}

// The one file of a drop, by kind; 1 when the kind ended the drop.
static int DropSingleFile(HWND window, const char* path, int kind, AlbumRecord* album)
{
    // These kinds concern the program or the whole shelf, so it does not matter whether a book was
    // hit.
    switch (kind) {
    case SHELF_FILE_TOTAL_DESIGN: InstallTotalDesignPack(path); return 1;
    case SHELF_FILE_TAG: ReadAlbumTagFile(window, path); return 1;
    case SHELF_FILE_BOOKSHELF_PACK: InstallBookshelfPack(path); return 1;
    case SHELF_FILE_ALBUM_PACK: InstallAlbumPack(path); return 1;
    case SHELF_FILE_MENU_SHEET_PACK: InstallMenuSheetPack(path); return 1;
    case SHELF_FILE_PRINT_CENTRE_PACK: InstallPrintCentrePack(path); return 1;
    case SHELF_FILE_WIZARD_PACK: InstallWizardPack(path); return 1;
    case SHELF_FILE_BOOKEND:
        // On a book, a bookend file is passed on to the album like an ordinary file; beside the
        // books it is installed.
        if (album)
            return 0;
        InstallBookend(path);
        return 1;
    case SHELF_FILE_BACKUP:
    case SHELF_FILE_BOOKSHELF: return 1; // opened, not dropped
    }
    // Scraps and sounds need an album to go into. Without one the result is 0, and the caller
    // makes a new album.
    if (!album)
        return 0;
    if (kind == SHELF_FILE_SCRAP) {
        if (!album->window)
            HostOpenAlbumWindow(window, album, 1);
        ImportScrapFile(album->window ? album->window : window, path, album);
        return 1;
    }
    if (kind == SHELF_FILE_SOUND) {
        if (AskQuestion(window, IDS_ADD_SOUND_TO_BGM))
            AddAlbumBgm(album, path);
        InvalidateRect(window, nullptr, FALSE);
        return 1;
    }
    return 0;
}

static int FileCount(HDROP drop)
{
    // The index 0xFFFFFFFF asks for the number of files and not for a name.
    return (int)DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
}

// A folder's own name, the last part of its path.
static void FolderName(const char* path, char* out, int size)
{
    char copy[MAX_PATH];
    lstrcpynA(copy, path, MAX_PATH);
    int len = lstrlenA(copy);
    while (len > 3 && copy[len - 1] == '\\' && !IsDBCSLeadByte((BYTE)copy[len - 2]))
        copy[--len] = 0;
    lstrcpynA(out, GetFileName(copy), size);
}

// Ends each drop exactly once: the early returns call DragFinish, and the last part leaves that to
// the album window.
LRESULT OnBookshelfDropFiles(HWND window, UINT, WPARAM wp, LPARAM)
{
    HDROP drop = (HDROP)wp;
    HideBalloonTip();
    if (ProgramState.ViewerMode) {
        DragFinish(drop);
        return 0;
    }
    HWND active = GetActiveWindow();
    // The window the files came from, as far as the active window tells; null when that is the
    // shelf itself and no drag of its own is running.
    HWND source = active == window && !ProgramState.DragOutRunning ? nullptr : active;
    // Files dragged out of the program have come back to the shelf. They are refused with a sound,
    // and the flag is cleared for the next drop.
    if (ProgramState.DragOutRunning && active == window) {
        ProgramState.DragOutRunning = 0;
        DragFinish(drop);
        PlaySoundEffect("dame.wav");
        return 0;
    }
    ProgramState.DragOutRunning = 0;
    POINT pt;
    DragQueryPoint(drop, &pt);
    int target = BookAtPoint(pt);
    AlbumRecord* album = GetAlbumRecord(target);
    // A book whose album window is open takes no files here.
    if (album && album->window) {
        DragFinish(drop);
        return 0;
    }
    int count = FileCount(drop);
    char path[MAX_PATH] = "";
    if (count >= 1)
        DragQueryFileA(drop, 0, path, MAX_PATH);
    int kind = GetShelfFileKind(path);
    // With several files the kind of the first says nothing about the others, so they go to the
    // album together.
    if (count == 1 && DropSingleFile(window, path, kind, album)) {
        DragFinish(drop);
        return 0;
    }
    if (count <= 0) {
        DragFinish(drop);
        return 0;
    }
    int made = 0;
    if (!album) {
        if (!CreateAlbum(window, -1, 0)) {
            DragFinish(drop);
            return 0;
        }
        // Remembers that the album exists just for this drop; an album file that cannot be read or
        // is already on the shelf then removes it again.
        made = 1;
        target = AlbumTable.count - 1;
        FocusAndShowLastAlbum();
        album = GetAlbumRecord(target);
        if (count == 1 && kind == SHELF_FILE_FOLDER) {
            char name[ALBUM_TITLE_SIZE];
            FolderName(path, name, sizeof(name));
            // An empty folder name leaves the title the new album already has.
            if (name[0]) {
                lstrcpynA(album->title, name, ALBUM_TITLE_SIZE);
                MakeCertainOfDBCS(album->title);
                RewriteAlbumIndexHeader(window, album);
            }
        }
    }
    if (BookshelfViewState.focusAlbum != target) {
        BookshelfViewState.focusAlbum = target;
        RedrawBookshelf(-1, 0, nullptr);
    }
    if (count == 1 && kind == SHELF_FILE_ALBUM) {
        // Pauses the animation until the block ends, on either way through it.
        AnimationPause pause;
        int found = FindShelfAlbumForFile(path);
        // Example: the new album is 4 and the file belongs to album 1. Album 1 is shown and 4 is
        // deleted. If the file belongs to the target itself, it is read into it.
        if (found >= 0 && found != target) {
            ShowAlbum(window, found);
            if (made)
                DeleteAlbum(window, target);
        } else if (!ReadAlbumFile(window, path, album) && made) {
            DeleteAlbum(window, target);
        }
        DragFinish(drop);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    if (!album->window && !HostOpenAlbumWindow(window, album, 1)) {
        DragFinish(drop);
        return 0;
    }
    // the album window opens with its own animation: the worker pauses only while the files go in
    AnimationPause pause;
    HWND albumWindow = album->window;
    LONG_PTR style = GetWindowLongPtrA(albumWindow, GWL_EXSTYLE);
    // While it takes these files the album window must not accept another drop. The saved style is
    // put back below.
    SetWindowLongPtrA(albumWindow, GWL_EXSTYLE, style & ~(LONG_PTR)WS_EX_ACCEPTFILES);
    HandOverDropToAlbum(albumWindow, drop); // the album window finishes the drop
    // Taking in the files can run long enough for the window to be closed, so the handle is tested
    // before it is used again.
    if (IsWindow(albumWindow)) {
        SetWindowLongPtrA(albumWindow, GWL_EXSTYLE, style);
        PostMessageA(albumWindow, UM_DROPPEDONBOOK, (WPARAM)source, 0);
    }
    return 0;
}

// The files of the command line and of second starts, in order.
LRESULT OnShelfOpenPendingFiles(HWND window, UINT, WPARAM, LPARAM)
{
    CloseItemPlayersOfShelf();
    int count = ProgramState.PendingFileCount;
    char* files = ProgramState.PendingFiles;
    // the list is taken first: a file opened below may start another job
    ProgramState.PendingFiles = nullptr;
    ProgramState.PendingFileCount = 0;
    // Each path has a fixed place of MAX_PATH bytes, so the third one starts at byte 520.
    for (int i = 0; i < count; i++)
        OpenDroppedOrCommandFile(window, files + (size_t)i * MAX_PATH);
    FreePtr(&files);
    BookshelfViewState.focusAlbum = 0;
    ScrollShelfTo(0);
    // Runs after the files are opened, since they may have added or removed albums.
    OnShelfAlbumCountChanged(AlbumTable.count);
    InvalidateRect(window, nullptr, FALSE);
    return 0;
}

// A command file's files: each opened by its kind, then the job ends.
LRESULT OnShelfRunCommandFile(HWND window, UINT, WPARAM, LPARAM)
{
    HideBalloonTip();
    // A command file that names an operation is left to the host as a whole; its files are not
    // opened by kind here.
    if (CommandFileJob.operation && BookshelfHost.RunCommandFileJob) {
        BookshelfHost.RunCommandFileJob(window);
        return 0;
    }
    int count = CommandFileJob.count;
    // The list is tested before each file, as opening one may clear the job.
    for (int i = 0; i < count && CommandFileJob.files; i++)
        OpenDroppedOrCommandFile(window, CommandFileJob.files + (size_t)i * MAX_PATH);
    DeleteCommandTemp();
    InvalidateRect(window, nullptr, FALSE);
    return 0;
}
