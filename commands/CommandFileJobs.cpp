// The operations of command files: a new album of the files, the files added to an album the
// user picks, the wallpaper, post cards and calendars, mail, and a slide show of the files.
#include "CommandFileJobs.h"
#include "AddPictures.h"
#include "AlbumOutputHandOvers.h"
#include "AlbumCommandTargets.h"
#include "AlbumMaintenance.h"
#include "AlbumFileInsert.h"
#include "AlbumFolder.h"
#include "AlbumRecord.h"
#include "AlbumView.h"
#include "Bookshelf.h"
#include "BookshelfIds.h"
#include "BookshelfView.h"
#include "CommandIds.h"
#include "CommandLine.h"
#include "FileKinds.h"
#include "MessageBoxes.h"
#include "AlbumIndexFile.h"
#include "ProgramFolders.h"
#include "PictureEditing.h"
#include "ProgramState.h"
#include "ShelfHost.h"
#include "StringIds.h"
#include "Common.h"
#include <string.h>

namespace {

// Takes over the pending CommandFileJob and carries out its one operation on the listed files.
// RunCommandFileJob first detaches the list from the global job, then branches: album and slide
// show jobs get a record from MakeJobAlbum or ChooseJobAlbum and pass it to AddJobFiles, while the
// others work on the files directly. Albums are remembered by number and looked up again after
// steps that may change the album table. The file list and the command's temporary data are
// released after the operation has finished.
int Clamp(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

int Flag(int value)
{
    return value != 0;
}

// The list is one block of MAX_PATH slots: file 2 starts at byte 2 * 260 = 520. The index is
// widened before multiplying so that a long list does not overflow an int.
const char* JobFile(const char* files, int i)
{
    return files + (size_t)i * MAX_PATH;
}

// Files inside the shelf's own data are album files, never the job's to take.
int MayTake(const char* path)
{
    return !IsInShelfDataFolder(path);
}

// Every file of the job into the album, at its end; failures are told one by one.
void AddJobFiles(HWND owner, AlbumRecord* album, const char* files, int count)
{
    int number = GetAlbumNumber(album);
    for (int i = 0; i < count; i++) {
        // Looked up again for each file, because adding one may change the table or remove the
        // album. The loop stops when the number has no record any more.
        album = GetAlbumRecord(number);
        if (!album)
            return;
        char path[MAX_PATH];
        lstrcpynA(path, JobFile(files, i), MAX_PATH);
        int ok;
        // Refused files count as failures and are told to the user like the others. A path for
        // which CheckFileExistence gives 2 goes to the insertion of several files, anything else
        // is added as one file.
        if (!MayTake(path))
            ok = 0;
        else if (CheckFileExistence(path) == 2)
            ok = BeginInsertFiles(owner, path, album, -1, 0);
        else
            ok = AddFileToAlbum(owner, path, album, -1, 0, 0);
        if (!ok) {
            char text[1024];
            ShowInformationText(
                owner, FormatProgramString(text, sizeof(text), IDS_ALBUM_ADD_FILE_FAILED, JobFile(files, i)));
        }
    }
    album = GetAlbumRecord(number);
    // The index is written once after the loop rather than per file, and only if the album still
    // exists and has items.
    if (album && album->items)
        WriteAlbumIndex(album, 0, 0, 1);
}

// A new album of the job's template, its window open; null when either failed (nothing left).
AlbumRecord* MakeJobAlbum(HWND owner)
{
    AlbumRecord model;
    MakeCommandFileAlbumModel(&model);
    if (!AppendNewAlbum(owner, &model)) {
        ShowError(owner, IDS_ALBUM_MAKE_FAILED);
        return nullptr;
    }
    // The new album was appended, so it is the last one in the table.
    int n = AlbumTable.count - 1;
    AlbumRecord* album = GetAlbumRecord(n);
    // The default title is filled in before the index header is rewritten, so that the header
    // carries it.
    if (!album->title[0])
        GetDefAbmName(ProgramState.Instance, album->title);
    RewriteAlbumIndexHeader(owner, album);
    if (ProgramState.BookshelfWindow) {
        BookshelfViewState.focusAlbum = n;
        RedrawBookshelf(-1, 0, nullptr);
    }
    if (!OpenAlbumWindow(owner, GetAlbumRecord(n), 1)) {
        // An album whose window does not open is taken off the shelf again, so a failed job leaves
        // no empty album behind.
        DeleteAlbum(owner, n);
        return nullptr;
    }
    return GetAlbumRecord(n);
}

// Lets the user pick an album and makes sure its window is open, since AddJobFiles is given that
// window as owner. Null when the shelf is empty, the choice is cancelled or the window fails to
// open.
AlbumRecord* ChooseJobAlbum(HWND owner)
{
    if (AlbumTable.count <= 0) {
        ShowInformation(owner, IDS_NO_ALBUM_ON_SHELF);
        return nullptr;
    }
    int chosen = -1;
    if (DialogBoxParamA(ProgramState.Instance, "SELABMDIALOG", owner, ChooseAlbumDlgProc, (LPARAM)&chosen) <=
        0)
        return nullptr;
    AlbumRecord* album = GetAlbumRecord(chosen);
    if (!album)
        return nullptr;
    if (!album->window && !OpenAlbumWindow(owner, album, 1))
        return nullptr;
    // Fetched anew, as opening the window may have changed the table.
    return GetAlbumRecord(chosen);
}

// The picture is loaded before the question is asked, so a file that cannot be read ends quietly
// without troubling the user.
void SetJobWallpaper(HWND owner, const char* path)
{
    void* picture = LoadPictureDib(path, 0, nullptr);
    if (!picture)
        return;
    if (ConfirmOperation(owner, IDS_SET_AS_WALLPAPER)) {
        char target[MAX_PATH];
        // Windows needs a file for the wallpaper, so the picture is saved under a fixed name in
        // the data folder; each new wallpaper replaces the one before.
        lstrcpynA(target, ProgramState.DataFolder, MAX_PATH);
        CatPath(target, "WALLPAPER.BMP");
        if (SaveDib(target, picture))
            SetWallpaperFromFile(owner, target);
        else
            ShowError(owner, IDS_FILE_WRITE_FAILED);
    }
    FreePtr(&picture);
}

// Each loadable file as "<n>.bmp" (24 bits) in a new temporary folder, for the print centre.
void PrintJobFiles(HWND owner, const char* files, int count, int kind)
{
    char folder[MAX_PATH];
    // The temporary name is used for a folder, not a file.
    if (!CreateZelmioTempFileName(ProgramState.TempFolder, folder) || !CreateFolder(folder)) {
        ShowError(owner, IDS_FILE_WRITE_FAILED);
        return;
    }
    for (int i = 0; i < count; i++) {
        void* picture = LoadPictureDib(JobFile(files, i), 0, nullptr);
        if (!picture)
            continue;
        void* full = GetFullColorDib(picture);
        char target[MAX_PATH];
        // The number is the file's place in the job, so a skipped file leaves a gap: with the
        // second of three unreadable, 0.bmp and 2.bmp are written.
        wsprintfA(target, "%s\\%d.bmp", folder, i);
        // When the conversion to 24 bits gives nothing, the picture is saved as it was loaded.
        SaveDib(target, full ? full : picture);
        FreePtr(&full);
        FreePtr(&picture);
    }
    if (BookshelfHost.RunPrintCentre)
        BookshelfHost.RunPrintCentre(owner, folder, nullptr, kind);
}

// The list points at the local copy of the path, so it is valid only during the call below.
void MailJobFile(HWND owner, const char* path, int kind)
{
    char picture[1][MAX_PATH];
    lstrcpynA(picture[0], path, MAX_PATH);
    MailFileList list = {};
    list.kind = kind;
    list.pictures = picture;
    list.count = 1;
    SendMailWithDialog(owner, &list);
}

} // namespace

// Starts from a fully initialised record and overwrites just what the command file can set, so the
// other fields keep their defaults.
void MakeCommandFileAlbumModel(AlbumRecord* model)
{
    InitAlbumRecord(model);
    const int* k = CommandFileJob.albumKeys;
    if (CommandFileJob.albumName[0]) {
        char title[MAX_PATH];
        // The title is cut in a full-size copy first and only then shortened to the record's
        // smaller field.
        lstrcpynA(title, CommandFileJob.albumName, MAX_PATH);
        CutAlbumTitle(title);
        lstrcpynA(model->title, title, ALBUM_TITLE_SIZE);
    }
    // values out of range take the nearest allowed one; an own page layout cannot come from outside
    model->coverStyle = Clamp(k[CMD_ALBUM_SPINE], 0, 5);
    model->layoutType = Clamp(k[CMD_ALBUM_TYPE], 0, LAYOUT_TYPE_OWN - 1);
    model->mountDesign = Clamp(k[CMD_ALBUM_SFC], 0, 7);
    model->zoom = Clamp(k[CMD_ALBUM_MAG], 25, 400);
    model->ThumbType = Clamp(k[CMD_ALBUM_THUMBTYPE], 0, 3);
    // The keys say what to show while these fields say what to hide, so the value is turned round:
    // a slider key of 1 gives HideSldr 0. Any value other than 0 counts as 1.
    model->HideSldr = !Flag(k[CMD_ALBUM_SLIDER]);
    model->HidePgNum = !Flag(k[CMD_ALBUM_PAGENUM]);
    model->PgngOrdr = Flag(k[CMD_ALBUM_PAGINGDIR]);
    model->HideCurl = !Flag(k[CMD_ALBUM_PAGECURL]);
    model->Opening = Flag(k[CMD_ALBUM_DBLCLK]);
    model->ndtai = !Flag(k[CMD_ALBUM_DSPCVRIMGTXT]);
    // A negative frame number becomes 0; no upper limit is applied here.
    model->coverPictureFrame = k[CMD_ALBUM_COVERIMG] < 0 ? 0 : k[CMD_ALBUM_COVERIMG];
    model->ndbktxt = !Flag(k[CMD_ALBUM_DSPSPINETXT]);
    model->YokoTitle = Flag(k[CMD_ALBUM_YOKOTITLE]);
    model->ndbktn = !Flag(k[CMD_ALBUM_DSPSPINEICN]);
    model->shelfPictureFrame = k[CMD_ALBUM_SPINEICN] < 0 ? 0 : k[CMD_ALBUM_SPINEICN];
    model->layoutLock = Flag(k[CMD_ALBUM_FIXFREEIMG]);
    model->ndselr = !Flag(k[CMD_ALBUM_DSPFREESEL]);
}

int RunCommandFileJob(HWND shelf)
{
    int count = CommandFileJob.count;
    int operation = CommandFileJob.operation;
    // the list is the job's until the end; a file added below may not start another
    char* files = CommandFileJob.files;
    CommandFileJob.files = nullptr;
    CommandFileJob.count = 0;
    // Cleared before any work starts, together with the list and count, so that windows opened
    // below find no pending job.
    ProgramState.CommandFileMode = 0;
    if (!files || count <= 0) {
        FreePtr(&files);
        DeleteCommandTemp();
        return 0;
    }
    // True for exactly one path for which CheckFileExistence gives 1. Wallpaper and mail do
    // nothing without it.
    int single = count == 1 && CheckFileExistence(JobFile(files, 0)) == 1;
    if (operation == IDM_ASK_ALBUM_FOR_FILES) {
        INT_PTR answer =
            DialogBoxParamA(ProgramState.Instance, IDD_NEW_OR_ADD_ALBUM, shelf, NewOrAddAlbumDlgProc, 0);
        // Any other answer gives operation 0, which matches no case: the job is then only cleaned
        // up and 0 is returned.
        operation = answer == 1 ? IDM_MAKE_ALBUM_OF_FILES : answer == 2 ? IDM_ADD_FILES_TO_ALBUM : 0;
    }
    switch (operation) {
    case IDM_MAKE_ALBUM_OF_FILES:
    // The slide show needs an album to run on, so it builds one in the same way and deletes it
    // afterwards.
    case IDM_SLIDESHOW: {
        AlbumRecord* album = MakeJobAlbum(shelf);
        if (!album)
            break;
        int n = GetAlbumNumber(album);
        AddJobFiles(album->window, album, files, count);
        // Looked up again by number, since the album may have gone while files were added; there
        // is then nothing to show or delete.
        if (operation == IDM_SLIDESHOW && (album = GetAlbumRecord(n)) != nullptr) {
            RunSlideShowCommand(album->window, album, IDM_SLIDESHOW);
            DeleteAlbum(shelf, n);
        }
        break;
    }
    case IDM_ADD_FILES_TO_ALBUM: {
        AlbumRecord* album = ChooseJobAlbum(shelf);
        if (album)
            AddJobFiles(album->window, album, files, count);
        break;
    }
    case IDM_WALLPAPER:
        if (single)
            SetJobWallpaper(shelf, JobFile(files, 0));
        break;
    case IDM_PRINT_POSTCARDS: PrintJobFiles(shelf, files, count, 0); break;
    case IDM_PRINT_CALENDAR: PrintJobFiles(shelf, files, count, 2); break;
    case IDM_MAIL_PICTURE:
        if (single)
            MailJobFile(shelf, JobFile(files, 0), 0);
        break;
    case IDM_MAIL_MOBILE_I_MODE:
    case IDM_MAIL_MOBILE_J_PHONE:
    case IDM_MAIL_MOBILE_H:
    case IDM_MAIL_MOBILE_EZWEB:
        // Turns the menu id into a mail kind counted from 100: the first of these ids gives 100,
        // and an id one higher gives 101.
        if (single)
            MailJobFile(shelf, JobFile(files, 0), operation - (IDM_MAIL_MOBILE_I_MODE - 100));
        break;
    }
    FreePtr(&files);
    // Comes after the operation, which may still have been reading files from there.
    DeleteCommandTemp();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    if (ProgramState.BookshelfWindow)
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
    return operation != 0;
}
