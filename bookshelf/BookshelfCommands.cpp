// The bookshelf's WM_COMMAND: one table from command id to handler, and the shelf's own commands
// (deleting albums, moving them to another shelf, removing empty ones, the new-or-add question).
#include "Bookshelf.h"
#include "AlbumItemMoves.h"
#include "BookshelfView.h"
#include "BookshelfIds.h"
#include "AlbumCreation.h"
#include "ShelfTempNames.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemRecord.h"
#include "AlbumStoreHost.h"
#include "AppMessages.h"
#include "HelpCommands.h"
#include "BalloonHelp.h"
#include "StringIds.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProgramOptions.h"
#include "ProgramFolders.h"
#include "ProgramState.h"
#include "Progress.h"
#include "SoundEffects.h"
#include "Menus.h"
#include "Common.h"
#include <shellapi.h>
#include <stdio.h>
#include <string.h>

enum : unsigned {
    CMD_NOT_VIEWER = 1,     // refused in viewer mode
    CMD_NEEDS_ALBUM = 2,    // nothing without albums
    CMD_PASSWORD = 4,       // a locked, closed album asks its password first
    CMD_NO_RECENT = 8,      // not entered in the recent commands
    CMD_TOOL_BUTTON = 16,   // a tool button: the button sound, no recent entry
    CMD_CONFIRM = 32,       // ConfirmOperation with confirmText first
    CMD_CONFIRM_DN = 64,    // ConfirmOperationDN with confirmText first
    CMD_REALLY = 128,       // and AskQuestionDN 2024 after it
};

struct ShelfCommand {
    int first, last;
    unsigned flags;
    int confirmText;
    int (*run)(HWND window, int id);
};

static AlbumRecord* FocusedAlbum(void)
{
    return GetAlbumRecord(BookshelfViewState.focusAlbum);
}

static int PostClose(HWND window, int)
{
    PostMessageA(window, WM_CLOSE, 0, 0);
    return 1;
}
static int Minimise(HWND window, int)
{
    ShowWindow(window, SW_MINIMIZE);
    return 1;
}
static int ChooseShelf(HWND window, int)
{
    SelectBookshelfDialog(window, 0);
    return 1;
}
static int ProgramSettings(HWND window, int)
{
    ShowSettingsDialog(window);
    return 1;
}
static int News(HWND window, int)
{
    ShowNews(window);
    return 1;
}
static int NewAlbum(HWND window, int)
{
    return CreateAlbum(window, IsExplorerMode() ? -1 : ShelfView.commandBook, 1);
}
static int DeleteAlbums(HWND window, int)
{
    return DeleteSelectedAlbums(window, 0);
}
static int ForceDeleteAlbums(HWND window, int)
{
    return DeleteSelectedAlbums(window, 1);
}
static int MoveToShelf(HWND window, int)
{
    return MoveAlbumsToShelf(window) > 0;
}
static int TidyShelf(HWND window, int)
{
    return RemoveEmptyAlbums(window);
}
static int Wizard(HWND window, int)
{
    PostMessageA(window, UM_RUNWIZARD, 2, 0);
    return 1;
}
static int AlbumSettings(HWND window, int)
{
    AlbumRecord* album = FocusedAlbum();
    return album && EditAlbumSettings(window, album);
}

// Ids are the menu and button ids of the commands (their menu texts are the strings of the same id).
static const ShelfCommand kShelfCommands[] = {
    { 10820, 10820, CMD_TOOL_BUTTON, 0, PostClose },
    { 10821, 10821, CMD_TOOL_BUTTON, 0, Minimise },
    { 10822, 10822, CMD_TOOL_BUTTON, 0, ChooseShelf },
    { 10823, 10823, CMD_TOOL_BUTTON, 0, ProgramSettings },
    { 10824, 10824, CMD_TOOL_BUTTON, 0, News },
    { 20329, 20329, CMD_NO_RECENT, 0, PostClose }, // end the program
    { 20331, 20331, CMD_NO_RECENT, 0, PostClose }, // close
    { 20094, 20094, CMD_NOT_VIEWER | CMD_NO_RECENT, 0, ProgramSettings },
    { 20076, 20076, CMD_NOT_VIEWER, 0, NewAlbum },
    { 20077, 20077, 0, 0, DeleteAlbums },
    { 20085, 20085, CMD_NOT_VIEWER | CMD_NEEDS_ALBUM | CMD_CONFIRM | CMD_NO_RECENT, 1848, ForceDeleteAlbums },
    { 20089, 20089, CMD_NOT_VIEWER, 0, Wizard },
    { 20337, 20337, 0, 0, MoveToShelf },
    { 20454, 20454, CMD_NEEDS_ALBUM | CMD_CONFIRM_DN, 1840, TidyShelf },
    { 20547, 20548, CMD_PASSWORD, 0, AlbumSettings },
    // what later parts of the program carry out (their least: BookshelfLeastTargets.cpp)
    { 20003, 20003, 0, 0, RunLaterShelfCommand },
    { 20011, 20012, 0, 0, RunLaterShelfCommand },
    { 20501, 20501, CMD_NOT_VIEWER | CMD_NEEDS_ALBUM | CMD_NO_RECENT, 0, RunLaterShelfCommand },
    { 20502, 20502, CMD_NEEDS_ALBUM | CMD_NO_RECENT, 0, RunLaterShelfCommand },
    { 20503, 20503, CMD_NO_RECENT, 0, RunLaterShelfCommand },
    { 20074, 20074, CMD_PASSWORD, 0, RunLaterShelfCommand },
    { 20537, 20537, CMD_PASSWORD, 0, RunLaterShelfCommand },
    { 20081, 20081, CMD_NEEDS_ALBUM | CMD_NOT_VIEWER | CMD_PASSWORD, 0, RunLaterShelfCommand },
    { 20614, 20614, CMD_NEEDS_ALBUM | CMD_NOT_VIEWER | CMD_PASSWORD, 0, RunLaterShelfCommand },
    { 20086, 20086, CMD_CONFIRM, 1816, RunLaterShelfCommand },
    { 20087, 20087, CMD_CONFIRM, 1819, RunLaterShelfCommand },
    { 20090, 20090, CMD_CONFIRM, 1814, RunLaterShelfCommand },
    { 20092, 20092, CMD_CONFIRM, 1808, RunLaterShelfCommand },
    { 20117, 20117, CMD_CONFIRM, 1821, RunLaterShelfCommand },
    { 20088, 20088, CMD_NOT_VIEWER, 0, RunLaterShelfCommand },
    { 20091, 20091, CMD_NOT_VIEWER, 0, RunLaterShelfCommand },
    { 20097, 20098, CMD_CONFIRM_DN | CMD_REALLY, 1824, RunLaterShelfCommand },
    { 20103, 20104, CMD_CONFIRM_DN | CMD_REALLY, 1824, RunLaterShelfCommand },
    { 20122, 20123, CMD_CONFIRM_DN | CMD_REALLY, 1824, RunLaterShelfCommand },
    { 20128, 20129, CMD_CONFIRM_DN | CMD_REALLY, 1824, RunLaterShelfCommand },
    { 20513, 20513, CMD_CONFIRM_DN | CMD_REALLY, 1844, RunLaterShelfCommand },
    { 20099, 20099, CMD_NOT_VIEWER | CMD_NO_RECENT, 0, RunLaterShelfCommand },
    { 20110, 20110, CMD_NEEDS_ALBUM | CMD_PASSWORD, 0, RunLaterShelfCommand },
    { 20670, 20671, CMD_NEEDS_ALBUM | CMD_PASSWORD, 0, RunLaterShelfCommand },
    { 20673, 20673, CMD_NEEDS_ALBUM | CMD_PASSWORD, 0, RunLaterShelfCommand },
    { 20113, 20114, CMD_NEEDS_ALBUM, 0, RunLaterShelfCommand },
    { 20126, 20126, CMD_NEEDS_ALBUM, 0, RunLaterShelfCommand },
    { 20304, 20304, CMD_PASSWORD, 0, RunLaterShelfCommand },
    { 20300, 20300, CMD_NOT_VIEWER, 0, RunLaterShelfCommand },
    { 20302, 20302, CMD_CONFIRM, 1832, RunLaterShelfCommand },
    { 20332, 20332, CMD_NO_RECENT, 0, RunLaterShelfCommand },
    { 20345, 20346, CMD_NEEDS_ALBUM, 0, RunLaterShelfCommand },
    { 20680, 20680, CMD_NEEDS_ALBUM, 0, RunLaterShelfCommand },
    { 20434, 20435, CMD_NEEDS_ALBUM, 0, RunLaterShelfCommand },
    { 20490, 20491, CMD_NEEDS_ALBUM | CMD_NOT_VIEWER, 0, RunLaterShelfCommand },
    { 20493, 20493, CMD_NEEDS_ALBUM | CMD_NOT_VIEWER, 0, RunLaterShelfCommand },
    { 20494, 20494, CMD_NEEDS_ALBUM | CMD_CONFIRM, 1823, RunLaterShelfCommand },
    { 20495, 20495, CMD_NEEDS_ALBUM | CMD_CONFIRM, 1822, RunLaterShelfCommand },
    { 20515, 20515, CMD_NEEDS_ALBUM | CMD_NOT_VIEWER | CMD_PASSWORD, 0, RunLaterShelfCommand },
    { 20597, 20598, CMD_CONFIRM, 1853, RunLaterShelfCommand },
    { 20602, 20602, CMD_NEEDS_ALBUM, 0, RunLaterShelfCommand },
    { 20622, 20622, CMD_NEEDS_ALBUM, 0, RunLaterShelfCommand },
    { 20668, 20668, CMD_NEEDS_ALBUM, 0, RunLaterShelfCommand },
    { 15000, 19999, 0, 0, RunLaterShelfCommand }, // plug-in items
};

// Commands of the table without conditions of their own: handed on as they are.
static const int kPlainLaterCommands[] = { 20634, 20433, 20022, 20695, 20023, 20509, 20697, 20696,
                                           20024, 20698, 20026, 20699, 20708, 20709, 20036, 20050, 20539,
                                           20686, 20549, 20062, 20063, 20064, 20080, 20082, 20641, 20448,
                                           20303, 20334, 20452, 20453, 20459, 20460, 20461, 20471, 20563,
                                           20564, 20616, 20618, 20619, 20666 };

static const ShelfCommand* FindShelfCommand(int id)
{
    for (const ShelfCommand& c : kShelfCommands)
        if (c.run && id >= c.first && id <= c.last)
            return &c;
    static ShelfCommand plain = { 0, 0, 0, 0, RunLaterShelfCommand };
    for (int later : kPlainLaterCommands)
        if (later == id) {
            plain.first = plain.last = id;
            return &plain;
        }
    return nullptr;
}

// The password of a locked album whose window is closed; 1 when the command may go on.
static int PassAlbumPassword(HWND window)
{
    AlbumRecord* album = FocusedAlbum();
    if (!album || album->window || !IsAlbumLocked(album))
        return 1;
    return AskAlbumPassword(window, album);
}

static int PassConditions(HWND window, const ShelfCommand& c)
{
    if ((c.flags & CMD_NOT_VIEWER) && ProgramState.ViewerMode)
        return 0;
    if ((c.flags & CMD_NEEDS_ALBUM) && AlbumTable.count <= 0)
        return 0;
    if ((c.flags & CMD_PASSWORD) && !PassAlbumPassword(window))
        return 0;
    if ((c.flags & CMD_CONFIRM) && !ConfirmOperation(window, c.confirmText))
        return 0;
    if ((c.flags & CMD_CONFIRM_DN) && !ConfirmOperationDN(window, c.confirmText))
        return 0;
    if ((c.flags & CMD_REALLY) && !AskQuestionDN(window, IDS_REALLY_RUN))
        return 0;
    return 1;
}

LRESULT OnBookshelfCommand(HWND window, UINT, WPARAM wp, LPARAM)
{
    int id = LOWORD(wp);
    ProgramState.MenuCommandPending = 0;
    HideBalloonTip();
    CloseItemPlayersOfShelf();
    if (RunHelpCommand(window, id, FocusedAlbum()))
        return 0;
    const ShelfCommand* c = FindShelfCommand(id);
    if (!c)
        return 0;
    int contextBook = ShelfView.contextBook;
    ShelfView.contextBook = -1;
    if (c->flags & CMD_TOOL_BUTTON)
        PlaySoundEffect("pushbtn.wav");
    if (!PassConditions(window, *c))
        return 0;
    ShelfView.commandBook = contextBook;
    int done = c->run(window, id);
    // a cancelled or refused command leaves no recent entry
    if (done > 0 && !(c->flags & (CMD_NO_RECENT | CMD_TOOL_BUTTON)))
        RecordRecentCommand(window, id);
    return 0;
}

// ---- deleting albums

// Writes the album as an album file into the system temp folder and sends that to the Recycle Bin.
static int KeepRecycleBinCopy(HWND owner, AlbumRecord* album)
{
    char folder[MAX_PATH], path[MAX_PATH];
    if (!MyGetTempPath(folder) || !MakeTitleTempPath(folder, album->title, ".abm", path))
        return 0;
    GetUniqueFileName(path);
    if (!WriteAlbumFile(owner, path, album, 0, 0, 0)) {
        DeleteFileA(path);
        return 0;
    }
    char from[MAX_PATH + 2] = {};
    lstrcpynA(from, path, MAX_PATH); // double zero at the end
    SHFILEOPSTRUCTA op = {};
    op.hwnd = owner;
    op.wFunc = FO_DELETE;
    op.pFrom = from;
    op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    int ok = SHFileOperationA(&op) == 0 && !op.fAnyOperationsAborted;
    if (!ok)
        DeleteFileA(path);
    return ok;
}

int ConfirmDeleteAlbum(HWND owner, AlbumRecord* album, int force)
{
    int n = GetAlbumNumber(album);
    if (AlbumTable.count <= 0 || n < 0)
        return 0;
    if (!album->window && IsAlbumLocked(album) && !AskAlbumPassword(owner, album))
        return 0;
    char format[512], text[1024];
    LoadProgramString(IDS_DELETE_ALBUM_QUESTION, format, sizeof(format));
    _snprintf(text, sizeof(text) - 1, format, album->title);
    text[sizeof(text) - 1] = 0;
    if (!ConfirmOperationTextDN(owner, text))
        return 0;
    if (!force && !AskQuestionDN(owner, IDS_REALLY_DELETE))
        return 0;
    int ok;
    if (force) {
        ok = DeleteAlbum(owner, n);
    } else {
        int savedTrashFolder = ProgramOptions.TrashFolder, savedTrashAbm = ProgramOptions.TrashAbm;
        if (ProgramOptions.AtrashFolder && !IsTrashAlbumRecord(album) && KeepRecycleBinCopy(owner, album))
            ProgramOptions.TrashFolder = ProgramOptions.TrashAbm = 0;
        int cleared = HostClearAlbumContents(album);
        ProgramOptions.TrashFolder = savedTrashFolder;
        ProgramOptions.TrashAbm = savedTrashAbm;
        ok = cleared == 1 && DeleteAlbum(owner, n);
    }
    ForgetSpineCaches();
    if (ProgramState.BookshelfWindow)
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
    return ok ? 1 : 0;
}

int DeleteSelectedAlbums(HWND owner, int force)
{
    if (ShelfView.selectionCount <= 0)
        return ConfirmDeleteAlbum(owner, FocusedAlbum(), force);
    // the album numbers first: deleting from the right keeps the ones to its left in place
    int count = ShelfView.selectionCount + 1;
    int* numbers = (int*)AllocPtr((size_t)count * sizeof(int));
    if (!numbers) {
        ShowError(owner, IDS_NO_MEMORY);
        return 0;
    }
    for (int k = 0; k < count; k++)
        numbers[k] = GetSelectedAlbum(k);
    ShelfView.deletionRunning = 1;
    int stoppedAt = -1;
    for (int k = count - 1; k >= 0; k--)
        if (!ConfirmDeleteAlbum(owner, GetAlbumRecord(numbers[k]), force)) {
            stoppedAt = k;
            break;
        }
    ShelfView.deletionRunning = 0;
    if (stoppedAt < 0) {
        ClearShelfSelection();
    } else {
        // the albums right of the refused one are gone: the selection keeps the ones still there
        int kept = numbers[stoppedAt];
        if (BookshelfViewState.focusAlbum > kept)
            BookshelfViewState.focusAlbum = kept;
        int n = 0;
        for (int i = 0; i < ShelfView.selectionCount; i++) {
            int a = ShelfView.selection[i];
            if (a <= kept && a != BookshelfViewState.focusAlbum)
                ShelfView.selection[n++] = a;
        }
        ShelfView.selectionCount = n;
    }
    FreePtr(&numbers);
    int all = stoppedAt < 0;
    OnShelfAlbumCountChanged(AlbumTable.count);
    if (ProgramState.BookshelfWindow)
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
    return all;
}

// ---- moving albums to another shelf

static int SameFolderContents(const char* a, const char* b)
{
    int countA = 0, countB = 0;
    double sizeA = GetFileSizeUnderDir(a, nullptr, &countA), sizeB = GetFileSizeUnderDir(b, nullptr, &countB);
    return countA == countB && sizeA == sizeB;
}

int FirstFreeAlbumNumber(const char* albumFolder)
{
    for (int n = 0;; n++) {
        char path[MAX_PATH];
        _snprintf(path, MAX_PATH - 1, "%s\\%d", albumFolder, n);
        path[MAX_PATH - 1] = 0;
        if (!CheckFileExistence(path))
            return n;
    }
}

int MoveAlbumsToShelf(HWND owner)
{
    if (ProgramState.ViewerMode || AlbumTable.count <= 0)
        return 0;
    int target = SelectBookshelfDialog(owner, 2);
    if (target < 0 || target == ActiveBookshelf.active)
        return 0;
    char targetFolder[MAX_PATH];
    GetBookshelfAlbumFolder(target, targetFolder);
    if (CheckFileExistence(targetFolder) != 2 && !CreateFolder(targetFolder)) {
        ShowError(owner, IDS_WRITE_FAILED);
        return 0;
    }
    int first = FirstFreeAlbumNumber(targetFolder);
    int count = ShelfView.selectionCount > 0 ? ShelfView.selectionCount + 1 : 1;
    int* numbers = (int*)AllocPtr((size_t)count * sizeof(int));
    if (!numbers) {
        ShowError(owner, IDS_NO_MEMORY);
        return 0;
    }
    for (int k = 0; k < count; k++)
        numbers[k] = GetSelectedAlbum(k);
    HCURSOR saved = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    int moved = 0;
    for (int k = count - 1; k >= 0; k--) {
        AlbumRecord* album = GetAlbumRecord(numbers[k]);
        if (!album)
            continue;
        if (album->window && IsWindow(album->window))
            DestroyWindow(album->window);
        album->window = nullptr;
        char source[MAX_PATH], copy[MAX_PATH];
        if (!GetAlbumFolder(album, source) || CheckFileExistence(source) != 2)
            continue;
        _snprintf(copy, MAX_PATH - 1, "%s\\%d", targetFolder, first + k);
        copy[MAX_PATH - 1] = 0;
        GetUniqueFileName(copy);
        // the album leaves this shelf only once its copy is whole
        if (!RecursiveCopy(source, copy, 0) || !SameFolderContents(source, copy)) {
            if (CheckFileExistence(copy) == 2) {
                DeleteAllFilesUnderDir(copy);
                RemoveDirectoryA(copy);
            }
            ShowError(owner, IDS_WRITE_FAILED);
            break;
        }
        if (!DeleteAlbum(owner, numbers[k]))
            break;
        moved++;
    }
    FreePtr(&numbers);
    SetCursor(saved);
    ClearShelfSelection();
    if (moved > 0)
        SwitchBookshelf(target);
    return moved;
}

// ---- removing empty albums

int RemoveEmptyAlbums(HWND owner)
{
    if (AlbumTable.count <= 0)
        return 1;
    int result = 1;
    BeginProgress(owner, AlbumTable.count, 1);
    int step = 0;
    for (int i = 0; i < AlbumTable.count && !IsProgressAborted();) {
        AlbumRecord* album = &AlbumTable.records[i];
        if (album->window && IsWindow(album->window))
            DestroyWindow(album->window);
        album->window = nullptr;
        if (!ReadAlbumIndex(album, 0, 1, 0)) {
            result = 0;
            break;
        }
        int filled = 0;
        for (int f = album->frameCount - 1; f >= 0 && !filled; f--)
            filled = IsItemFilled(album, f);
        WriteAlbumIndex(album, 1, 0, 1);
        StepProgress(++step);
        if (filled) {
            i++;
            continue;
        }
        if (!DeleteAlbum(owner, i)) {
            result = 0;
            break;
        }
    }
    EndProgress();
    ForgetSpineCaches();
    if (ProgramState.BookshelfWindow)
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
    return result;
}

// ---- ALBUMDLGDIALOG: a new album or an existing one for the files of a command file

INT_PTR CALLBACK NewOrAddAlbumDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        BeginModalState();
        CenterWindow(dialog);
        CheckRadioButton(dialog, IDC_NEW_ALBUM_RADIO, IDC_ADD_ALBUM_RADIO, IDC_NEW_ALBUM_RADIO);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK: EndDialog(dialog, IsDlgButtonChecked(dialog, IDC_ADD_ALBUM_RADIO) ? 2 : 1); return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        break;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); return FALSE;
    }
    return FALSE;
}
