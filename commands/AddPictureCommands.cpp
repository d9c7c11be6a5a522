// Adding many pictures at once: files from the open dialog, a folder or a whole drive, and the new
// pictures of an album's link folder.
#include "AddPictures.h"
#include "AlbumCommandTargets.h"
#include "AlbumCreation.h"
#include "AlbumFileInsert.h"
#include "AlbumIndexFile.h"
#include "AlbumRecord.h"
#include "AlbumView.h"
#include "Bookshelf.h"
#include "BookshelfView.h"
#include "CommandIds.h"
#include "FileDialogs.h"
#include "FolderChooser.h"
#include "FolderChooserIds.h"
#include "FolderWalk.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include <stdlib.h>
#include <string.h>

// Brings pictures into an album, from the user's choice to the insertion job. The dialogs come
// before the target is prepared, so cancelling one leaves no new album behind. PrepareTargetAlbum
// or PrepareNamedTargetAlbum then creates or titles the album, and HandOverInsertJob takes the
// path list and queues it. AddNewPicturesFromLinkFolder differs: it needs an existing album, opens
// its window and starts the job there directly. RunShelfAddPicturesCommand maps command ids to
// these routes.
void CutAlbumTitle(char* text)
{
    const int limit = ALBUM_TITLE_SIZE - 1;
    const char* p = text;
    while (*p) {
        const char* next = StepDBCS(p);
        if (next - text > limit)
            break;
        p = next;
    }
    text[p - text] = 0;
}

// The shelf shows a new album as its focus.
static void ShowNewAlbumOnShelf(int n)
{
    if (!ProgramState.BookshelfWindow)
        return;
    BookshelfViewState.focusAlbum = n;
    RedrawBookshelf(-1, 0, nullptr);
}

// The album pointer is both input and output: a null one is replaced by the album just created,
// which is read back as the last record of the table.
int PrepareTargetAlbum(HWND owner, AlbumRecord** album)
{
    if (!*album) {
        if (!CreateAlbum(owner, -1, 0))
            return 0;
        *album = GetAlbumRecord(AlbumTable.count - 1);
        if (!*album)
            return 0;
        ShowNewAlbumOnShelf(AlbumTable.count - 1);
    }
    // Only an album with neither title nor pictures gets the default name, and its index header is
    // rewritten at once so that the file agrees with the record.
    if (!(*album)->title[0] && IsAlbumEmpty(*album)) {
        GetDefAbmName(ProgramState.Instance, (*album)->title);
        RewriteAlbumIndexHeader(owner, *album);
    }
    return 1;
}

int PrepareNamedTargetAlbum(HWND owner, AlbumRecord** album, const char* name)
{
    if (!PrepareTargetAlbum(owner, album))
        return 0;
    char defaultName[ALBUM_TITLE_SIZE];
    GetDefAbmName(ProgramState.Instance, defaultName);
    AlbumRecord* a = *album;
    // The call above may just have given the default name, so that title counts as unset too. A
    // title of the user's own, or an album that already holds pictures, keeps its name.
    if (name && name[0] && (!a->title[0] || !strcmp(a->title, defaultName)) && IsAlbumEmpty(a)) {
        char title[MAX_PATH];
        lstrcpynA(title, name, MAX_PATH);
        // The cut comes before the copy because lstrcpynA is limited by bytes here. With a limit
        // of 127, a title of 126 single bytes followed by a double-byte character is cut at 126,
        // not in the middle of that character.
        CutAlbumTitle(title);
        lstrcpynA(a->title, title, ALBUM_TITLE_SIZE);
        RewriteAlbumIndexHeader(owner, a);
        if (ProgramState.BookshelfWindow)
            InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
    }
    return 1;
}

// Takes over the list in every case: it is freed when empty or when the index cannot be read, and
// otherwise goes to the queue. Callers must not use or free it afterwards.
int HandOverInsertJob(HWND owner, AlbumRecord* album, char* list, int count, int start)
{
    if (!list || count <= 0) {
        // nothing found: the job has nothing to do
        FreePtr(&list);
        return 1;
    }
    // The items must be in memory before files can be inserted among them; an album that already
    // has them is not read again.
    if (!album->items && !ReadAlbumIndex(album, READ_INDEX_THUMBNAILS)) {
        FreePtr(&list);
        return 0;
    }
    QueueInsertFilesJob(owner, album, list, count, start);
    return 1;
}

int AddFilesToAlbum(HWND owner, AlbumRecord* album, int item)
{
    char* list = nullptr;
    int count =
        ShowOpenPicturesDialog(owner, &list, nullptr, IDS_PICTURE_FILES_FILTER, IDS_LOAD_PICTURE_FILE_TITLE);
    if (count <= 0 || !list) {
        FreePtr(&list);
        return 0;
    }
    // The parameter itself is passed by address, so a null album becomes the new one for the call
    // below.
    if (!PrepareTargetAlbum(owner, &album)) {
        FreePtr(&list);
        return 0;
    }
    return HandOverInsertJob(owner, album, list, count, item);
}

// The last component of the folder's long form, or a drive's volume label.
static void ProposedAlbumName(const char* folder, int drive, char* out)
{
    out[0] = 0;
    if (drive) {
        char label[MAX_PATH] = "";
        // A drive without a label, or one that cannot be read, gives an empty name, and
        // PrepareNamedTargetAlbum then leaves the default title.
        if (GetVolumeInformationA(folder, label, MAX_PATH, nullptr, nullptr, nullptr, nullptr, 0))
            lstrcpynA(out, label, MAX_PATH);
        return;
    }
    char longForm[MAX_PATH];
    if (!GetLongPath(folder, longForm))
        lstrcpynA(longForm, folder, MAX_PATH);
    // no trailing backslash, so the last component is the folder's own name
    size_t n = strlen(longForm);
    // "C:\Pics\" becomes "C:\Pics", while a root such as "C:\" has only three characters and keeps
    // its backslash. The byte before is tested because in code page 932 a double-byte character
    // can have the backslash's value as its second byte.
    if (n > 3 && longForm[n - 1] == '\\' && !IsDBCSLeadByteEx(932, (BYTE)longForm[n - 2]))
        longForm[n - 1] = 0;
    lstrcpynA(out, GetFileName(longForm), MAX_PATH);
}

int AddFolderOrDriveToAlbum(HWND owner, AlbumRecord* album, int item, int id)
{
    int drive = id == IDM_ADD_FROM_DRIVE || id == IDM_NEW_ALBUM_ADD_DRIVE;
    char folder[MAX_PATH];
    MoveShelfProfileText("LoadSelDir", ProgramState.MyDocumentsFolder, folder, MAX_PATH);
    // The remembered folder may no longer exist; the dialog then starts in the documents folder.
    if (CheckFileExistence(folder) != 2)
        lstrcpynA(folder, ProgramState.MyDocumentsFolder, MAX_PATH);
    char recursion[16];
    MoveShelfProfileText("RecursiveSrch", "1", recursion, sizeof(recursion));

    FolderChooserResultRecord* r = &FolderChooserResult;
    // The result record is shared and outlives the call, so a list left from an earlier dialog is
    // freed before memset would lose its pointer.
    FreePtr(&r->chosenFiles);
    memset(r, 0, sizeof(*r));
    lstrcpynA(r->folder, folder, MAX_PATH);
    r->minimumSize = r->maximumSize = -1;
    r->includeSubfolders = atoi(recursion) != 0;
    INT_PTR chosen;
    {
        BeginModalState();
        chosen = drive
                     ? DialogBoxParamA(ProgramState.Instance, IDD_SELECT_DRIVE, owner, SelectDriveDlgProc, 0)
                     : DialogBoxParamA(ProgramState.Instance, IDD_SELECT_PICTURES, owner,
                                       SelectFolderPicturesDlgProc, 0);
        EndModalState(owner);
    }
    // Cancelling is not reported as a failure: the result is 1, as for a job with nothing to do.
    if (chosen != 1) {
        FreePtr(&r->chosenFiles);
        r->chosenCount = 0;
        return 1;
    }
    // A drive is searched with its subfolders whatever the stored setting says, and that is also
    // why the setting is not written back for a drive.
    int recursive = drive ? 1 : r->includeSubfolders;
    if (drive && !AskQuestionDN(owner, IDS_SEARCH_DRIVE_QUESTION))
        return 1;
    // Stored only after the dialog and the drive question are both accepted, so cancelling keeps
    // the earlier folder.
    WriteProfileText("common", "LoadSelDir", r->folder, ProgramState.ProfilePath);
    if (!drive)
        WriteProfileInt("common", "RecursiveSrch", r->includeSubfolders, ProgramState.ProfilePath);

    char name[MAX_PATH];
    ProposedAlbumName(r->folder, drive, name);
    if (!PrepareNamedTargetAlbum(owner, &album, name)) {
        FreePtr(&r->chosenFiles);
        r->chosenCount = 0;
        return 0;
    }
    char* list = nullptr;
    int count = 0;
    if (drive || r->importMode != 0) {
        if (!WalkChosenFolder(recursive, &list, &count))
            return 0;
        // Only a walked list is sorted; files picked in the dialog keep the order in which it
        // returned them.
        SortPathList(list, count);
    } else {
        list = r->chosenFiles;
        count = r->chosenCount;
        // The list now belongs to the job. Without clearing the pointer, the next call's FreePtr
        // would free it a second time.
        r->chosenFiles = nullptr;
        r->chosenCount = 0;
    }
    // Unlike in AddFilesToAlbum, -1 is not handed on as "append": the job starts at item 0.
    return HandOverInsertJob(owner, album, list, count, item == -1 ? 0 : item);
}

int AddNewPicturesFromLinkFolder(HWND owner, AlbumRecord* album)
{
    if (!album || !album->linkFolder[0])
        return 0;
    // The job below is started on the album's window, so the window has to be open first.
    if (!album->window && !OpenAlbumWindow(owner, album, 1))
        return 0;
    if (!BeginFolderWalk(0))
        return 0;
    int complete = SearchFilesInFolder(album->linkFolder);
    EndFolderWalk();
    int count = 0;
    char* list = TakeFolderWalkList(&count);
    // A walk that was broken off is dropped whole, even if it found files, and gives 0. A complete
    // walk without files is a success.
    if (!complete || count <= 0) {
        FreePtr(&list);
        return complete;
    }
    if (!album->items && !ReadAlbumIndex(album, READ_INDEX_THUMBNAILS)) {
        FreePtr(&list);
        return 0;
    }
    SortPathList(list, count);
    // items already showing a file of the link folder are passed over by the job
    return StartInsertFilesJob(album->window, album, list, count, 0, 0, 0);
}

int RunShelfAddPicturesCommand(HWND window, int id, AlbumRecord* focused)
{
    // The "new album" ids pass null, which makes the preparing functions create an album; the
    // others pass the focused album, which may be null as well. The result -1 tells the caller
    // that the id belongs to another command.
    switch (id) {
    case IDM_ADD_FILES: return AddFilesToAlbum(window, focused, -1);
    case IDM_NEW_ALBUM_ADD_FILES: return AddFilesToAlbum(window, nullptr, -1);
    case IDM_ADD_FOLDER:
    case IDM_ADD_FROM_DRIVE: return AddFolderOrDriveToAlbum(window, focused, -1, id);
    case IDM_NEW_ALBUM_ADD_DRIVE:
    case IDM_NEW_ALBUM_ADD_FOLDER: return AddFolderOrDriveToAlbum(window, nullptr, -1, id);
    case IDM_ADD_FROM_CARD: return ImportFromMemoryCard(window, focused, -1);
    case IDM_NEW_ALBUM_ADD_FROM_CARD: return ImportFromMemoryCard(window, nullptr, -1);
    case IDM_ADD_FROM_TWAIN: return AcquireFromTwain(window, focused, -1);
    case IDM_NEW_ALBUM_ADD_FROM_TWAIN: return AcquireFromTwain(window, nullptr, -1);
    case IDM_ADD_FROM_MOBILE: return ImportFromMobilePhone(window, focused, -1);
    case IDM_NEW_ALBUM_ADD_FROM_MOBILE: return ImportFromMobilePhone(window, nullptr, -1);
    }
    return -1;
}
