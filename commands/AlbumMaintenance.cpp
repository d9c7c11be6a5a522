// Album maintenance commands: the questions and checks around the store's sorting, page count,
// splitting, combining, clearing, tidying and duplicating.
#include "AlbumMaintenance.h"
#include "AlbumMaintenanceIds.h"
#include "AlbumCommandTargets.h"
#include "Commands.h"
#include "AlbumRecord.h"
#include "AlbumBookmarks.h"
#include "AlbumCovers.h"
#include "AlbumFolder.h"
#include "AlbumFrameCount.h"
#include "AlbumIndexFile.h"
#include "AlbumItemFiles.h"
#include "AlbumItemMoves.h"
#include "AlbumItemSounds.h"
#include "AlbumLock.h"
#include "AlbumSelection.h"
#include "AlbumSort.h"
#include "AlbumSplitMerge.h"
#include "AlbumSpreads.h"
#include "ScrapbookImport.h"
#include "AlbumStoreHost.h"
#include "AlbumView.h"
#include "AlbumWorkers.h"
#include "Bookshelf.h"
#include "BookshelfView.h"
#include "CommandIds.h"
#include "MessageBoxes.h"
#include "PageLayoutFile.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Progress.h"
#include "StringIds.h"
#include "Common.h"
#include <string.h>

// Carries out the commands that rearrange, empty, split, join or copy whole albums, after the
// questions each one needs. RunMaintenanceCommand maps a command id to its function. The functions
// work on item records in memory: LoadItems reads them for an album that has none and reports that
// through its loaded flag, and the caller then owes a WriteAlbumIndex on its later ways out. The
// page count, split and combine dialogs hand their answer over in this variable, which is read
// after the dialog has returned 1.
int MaintenanceDialogChoice;

// An album whose items are already in memory gives 1 with loaded 0: the items belong to someone
// else, and the caller must not write and release them as its own.
static int LoadItems(AlbumRecord* album, unsigned flags, int* loaded)
{
    *loaded = 0;
    if (album->items)
        return 1;
    if (!ReadAlbumIndex(album, flags))
        return 0;
    *loaded = 1;
    return 1;
}

static void Repaint(AlbumRecord* album)
{
    // Accepts a null album or one without a window; the shelf is marked for repainting as well,
    // since it shows the albums too.
    if (album && album->window)
        InvalidateRect(album->window, nullptr, FALSE);
    if (ProgramState.BookshelfWindow)
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
}

// ---- sorting

int SortAlbumItems(HWND, AlbumRecord* album, int id)
{
    int key = -1;
    switch (id) {
    case IDM_SORT_NAME_DESCENDING:
    case IDM_SORT_NAME_ASCENDING: key = SORT_KEY_NAME; break;
    case IDM_SORT_SIZE_DESCENDING:
    case IDM_SORT_SIZE_ASCENDING: key = SORT_KEY_SIZE; break;
    case IDM_SORT_FILE_TIME_DESCENDING:
    case IDM_SORT_FILE_TIME_ASCENDING: key = SORT_KEY_FILE_DATE; break;
    case IDM_SORT_SHOT_TIME_DESCENDING:
    case IDM_SORT_SHOT_TIME_ASCENDING: key = SORT_KEY_SHOT_DATE; break;
    // RunMaintenanceCommand sends each id it does not know here, so this 0 is also its answer for
    // an unknown command.
    default: return 0;
    }
    // The two ids of a pair share a key above; only the direction tells them apart.
    int descending = id == IDM_SORT_NAME_DESCENDING || id == IDM_SORT_SIZE_DESCENDING ||
                     id == IDM_SORT_FILE_TIME_DESCENDING || id == IDM_SORT_SHOT_TIME_DESCENDING;
    SortAlbumByKey(album, key, descending);
    return 1;
}

// ---- clearing

static int IsInsideFolder(const char* path, const char* folder)
{
    // Compares just the first n bytes of both, ignoring case: "d:\shelf\A1" lies inside "D:\Shelf"
    // because the first 8 match. A null or empty folder contains nothing.
    size_t n = folder ? strlen(folder) : 0;
    return n &&
           CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, path, (int)n, folder, (int)n) == CSTR_EQUAL;
}

static int DeleteLooseFile(const char* path, const WIN32_FIND_DATAA* fd, void*)
{
    if (fd->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return 1;
    // These three names are kept in any mix of upper and lower case; other plain files in the
    // folder are deleted.
    if (!lstrcmpiA(fd->cFileName, "MMalbum") || !lstrcmpiA(fd->cFileName, "Password") ||
        !lstrcmpiA(fd->cFileName, "PageCfg"))
        return 1;
    DeleteFileA(path);
    return 1;
}

int ClearAlbumContents(HWND owner, AlbumRecord* album, int ask)
{
    // Set only during the second attempt, so that a nested call which also fails to load does not
    // start a third.
    static int retrying;
    if (ask && !AskQuestionDN(owner, IDS_REALLY_DELETE))
        return 0;
    // The kind of album is settled now, because the trash album is known by its title and the
    // title may be replaced below.
    int scrapbook = IsScrapbookAlbum(album);
    char trashTitle[ALBUM_TITLE_SIZE];
    LoadProgramString(IDS_TRASH_ALBUM_TITLE, trashTitle, sizeof(trashTitle));
    int trash = !lstrcmpA(album->title, trashTitle);
    // Put back near the end, so the emptied album keeps its cover style.
    int coverStyle = album->coverStyle;
    HCURSOR oldCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    int loaded = 0;
    if (!LoadItems(album, READ_INDEX_PROGRESS | READ_INDEX_THUMBNAILS, &loaded)) {
        SetCursor(oldCursor);
        // the store set the unreadable index aside: the second attempt sees an empty album
        if (!retrying) {
            retrying = 1;
            // Passes ask as 1, so the user is asked before the second attempt even when the first
            // came without a question.
            ClearAlbumContents(owner, album, 1);
            retrying = 0;
        }
        return 0;
    }
    // The worker has to be stopped before the loop deletes files and empties frames that it may be
    // reading.
    HostStopAlbumThumbnailThread(album);
    int progress = BeginProgress(owner, album->frameCount, 1);
    int aborted = 0;
    for (int i = 0; i < album->frameCount; i++) {
        // Tested between items, so an abort leaves the frames before i emptied and the rest as
        // they were.
        if (progress && IsProgressAborted()) {
            aborted = 1;
            break;
        }
        if (IsItemFilled(album, i))
            DeleteItemFiles(owner, album, i, 0, 1);
        if (progress)
            StepProgress(i + 1);
    }
    if (progress)
        EndProgress();
    char folder[MAX_PATH];
    int inTable = GetAlbumFolder(album, folder);
    // After an abort the remaining items still need their files, so the folder, title, bookmarks
    // and link folder are left alone.
    if (!aborted && inTable) {
        // A folder outside the shelf's own holds the user's originals; its loose files go only
        // when the DelLnkOrg option is set.
        if (IsInsideFolder(folder, HostGetShelfAlbumFolder()) || ProgramOptions.DelLnkOrg)
            EnumDirEntries(folder, "*", DeleteLooseFile, nullptr);
        // The scrapbook gets its fixed title back, the trash album keeps the one it is recognised
        // by, and others receive a default title.
        if (scrapbook)
            LoadProgramString(IDS_SCRAPBOOK_TITLE, album->title, ALBUM_TITLE_SIZE);
        else if (!trash)
            GetDefAbmName(ProgramState.Instance, album->title);
        memset(album->bookmarks, 0, sizeof(album->bookmarks));
        album->linkFolder[0] = 0;
    }
    // the frames were emptied either way: the index follows them, also after an abort
    if (loaded)
        WriteAlbumIndex(album, 1, 1, 1);
    if (!aborted && inTable) {
        char path[MAX_PATH];
        GetAlbumPasswordPath(album, path);
        DeleteFileA(path);
        GetAlbumHtmlFolder(album, path);
        DeleteAllFilesUnderDir(path);
        GetAlbumBgmFolder(album, path);
        DeleteAllFilesUnderDir(path);
        HostClearSelection(album);
        album->coverStyle = coverStyle;
        ResetBookmarks(album);
        album->YokoTitle = album->Opening = album->TagDisp = 0;
        album->coverPictureFrame = album->shelfPictureFrame = 0;
        memset(album->reservedB, 0, sizeof(album->reservedB));
        EnsureAlbumCovers(album);
        // The index was written before these resets, so an album without items in memory needs its
        // header written once more to keep them.
        if (!album->items)
            RewriteAlbumIndexHeader(owner, album);
    }
    // Dropped after an abort too, since the pictures may show items that have just been deleted.
    FreePtr(&album->frontCoverPicture);
    FreePtr(&album->backCoverPicture);
    SetCursor(oldCursor);
    // Only marks the windows as invalid, so the covers can still be put in order on the next line
    // before painting.
    Repaint(album);
    EnsureAlbumCovers(album);
    // 0 means declined or unreadable, 1 emptied, 2 stopped by the user after part of the items.
    return aborted ? 2 : 1;
}

// What the store and the shelf ask for: the album emptied without a question.
int ClearAlbumContents(AlbumRecord* album)
{
    // A closed album has no window, so the shelf's window owns the messages and the progress
    // display.
    HWND owner = album->window ? album->window : ProgramState.BookshelfWindow;
    return ClearAlbumContents(owner, album, 0);
}

static int DeleteAllCompanions(HWND owner, AlbumRecord* album, int sounds)
{
    // Declining returns 1, as the command was handled; 0 is kept for an index that cannot be read.
    if (!AskQuestionDN(owner, IDS_REALLY_DELETE))
        return 1;
    HCURSOR oldCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    int loaded = 0;
    if (!LoadItems(album, READ_INDEX_THUMBNAILS, &loaded)) {
        SetCursor(oldCursor);
        return 0;
    }
    int progress = BeginProgress(owner, album->frameCount, 0);
    for (int i = 0; i < album->frameCount; i++) {
        if (sounds ? ItemHasSound(album, i) : ItemHasMemo(album, i)) {
            if (sounds)
                DeleteItemSoundFile(album, i);
            else
                DeleteItemMemoFile(album, i);
        }
        // Outside the test above, so the progress also advances over frames that have no sound or
        // text.
        if (progress)
            StepProgress(i + 1);
    }
    if (progress)
        EndProgress();
    if (loaded)
        WriteAlbumIndex(album, 1, 0, 1);
    SetCursor(oldCursor);
    Repaint(album);
    return 1;
}

int DeleteAllItemTexts(HWND owner, AlbumRecord* album)
{
    return DeleteAllCompanions(owner, album, 0);
}

int DeleteAllItemSounds(HWND owner, AlbumRecord* album)
{
    return DeleteAllCompanions(owner, album, 1);
}

// ---- page count, splitting, combining

void MakeSplitAlbumTitle(const char* title, char* out)
{
    // The buffer must hold ALBUM_TITLE_SIZE bytes. "Trip" becomes "Trip@", while a title of 127
    // bytes or more is copied without the mark.
    lstrcpynA(out, title, ALBUM_TITLE_SIZE);
    if (strlen(title) < 127)
        lstrcatA(out, "@");
}

int FrameAfterPage(const AlbumRecord* album, int page)
{
    // Searching backwards finds the last frame of the page, and i + 1 is the number of frames up
    // to and including it. With frames on pages 1, 1, 2, 2, 3, page 2 gives 4. Needs loaded items;
    // -1 means that no frame is on that page.
    for (int i = album->frameCount - 1; i >= 0; i--)
        if (album->items[i].frameSpec.page == page)
            return i + 1;
    return -1;
}

int PageCountTarget(const AlbumRecord* album, int pages, int framesPerSpread)
{
    int last = album->frameCount > 0 ? album->items[album->frameCount - 1].frameSpec.page : 0;
    // Two pages make a spread. With 40 frames, last page 20, a wish for 24 pages and 4 frames per
    // spread the target is 40 + 4 / 2 * 4 = 48. The division drops a single odd page, so 21 pages
    // would leave the count at 40.
    if (pages > last)
        return album->frameCount + (pages - last) / 2 * framesPerSpread;
    // Shrinking cuts after the last frame of the wanted page and passes on -1 when no frame is on
    // it.
    if (pages < last)
        return FrameAfterPage(album, pages);
    return album->frameCount;
}

int AdjustPageCount(HWND owner, AlbumRecord* album)
{
    int opened = 0;
    // The work is done in an album window; one opened just for this is closed again at the end.
    if (!album->window) {
        if (!OpenAlbumWindow(owner, album, 1))
            return 0;
        opened = 1;
    }
    int result = 0;
    if (album->items && DialogBoxParamA(ProgramState.Instance, "MODIFYPAGENUMDIALOG", album->window,
                                        PageCountDlgProc, (LPARAM)album) == 1) {
        int pages = MaintenanceDialogChoice;
        FrameSpec* specs = nullptr;
        uint32_t* flags = nullptr;
        // Only the number of frames is wanted, so both arrays are freed at once. A result of 0 or
        // less counts as no frames per spread, and the album then cannot grow.
        int k = ReadPageLayoutFrames(album, &specs, &flags);
        FreePtr(&specs);
        FreePtr(&flags);
        int target = PageCountTarget(album, pages, k > 0 ? k : 0);
        // A target of -1 or 0 changes nothing and reports failure; a target equal to the present
        // count is a success without work.
        if (target > 0)
            result = target == album->frameCount || SetAlbumFrameCount(album->window, album, target, 1);
    }
    if (opened && album->window)
        DestroyWindow(album->window);
    return result;
}

int SplitAlbum(HWND owner, AlbumRecord* album)
{
    int loaded = 0;
    if (!LoadItems(album, READ_INDEX_THUMBNAILS, &loaded))
        return 0;
    if (DialogBoxParamA(ProgramState.Instance, "SEPARATEALBUMDIALOG", owner, SeparateAlbumDlgProc,
                        (LPARAM)album) != 1) {
        // Cancelling must still write back the index that was loaded for the dialog.
        if (loaded)
            WriteAlbumIndex(album, 1, 0, 1);
        return 1;
    }
    int split = FrameAfterPage(album, MaintenanceDialogChoice);
    int result = 0;
    // Both halves need at least one frame: an album of 10 frames can be split at 1 to 9.
    if (split > 0 && split < album->frameCount) {
        char title[ALBUM_TITLE_SIZE];
        MakeSplitAlbumTitle(album->title, title);
        // Taken beforehand, because SeparateAlbum receives the pointer by address and may clear
        // it; the record is then looked up again by this number.
        int n = GetAlbumNumber(album);
        result = SeparateAlbum(owner, &album, split, title);
        if (!album)
            album = GetAlbumRecord(n);
    }
    // After the split the record may be gone or hold no items, and then there is nothing to write.
    if (loaded && album && album->items)
        WriteAlbumIndex(album, 1, 0, 1);
    return result;
}

int CombineAlbums(HWND owner, AlbumRecord* album)
{
    int n = GetAlbumNumber(album);
    if (n < 0 || !AskQuestion(owner, IDS_COMBINE_QUESTION))
        return 0;
    // A locked album is accepted while its window is open; the same rule is applied to the second
    // album below.
    if (IsAlbumLocked(album) && !album->window) {
        ShowError(owner, IDS_COMBINE_LOCKED);
        return 0;
    }
    if (DialogBoxParamA(ProgramState.Instance, "COMBINEALBUMDIALOG", owner, CombineAlbumsDlgProc,
                        (LPARAM)album) != 1)
        return 1;
    // The dialog's answer is an album number, which may have no record.
    AlbumRecord* other = GetAlbumRecord(MaintenanceDialogChoice);
    if (!other)
        return 0;
    if (IsAlbumLocked(other) && !other->window) {
        ShowError(owner, IDS_COMBINE_LOCKED);
        return 0;
    }
    if (HasLinkFolder(other)) {
        ShowError(owner, IDS_COMBINE_LINK_FOLDER);
        return 0;
    }
    // Takes numbers, not records, and its result is reduced to 1 or 0.
    return MergeAlbumInto(owner, n, MaintenanceDialogChoice, 1) ? 1 : 0;
}

int TidyAlbumPages(HWND owner, AlbumRecord* album)
{
    HCURSOR oldCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    int loaded = 0;
    if (!LoadItems(album, READ_INDEX_THUMBNAILS, &loaded)) {
        SetCursor(oldCursor);
        return 0;
    }
    // Has to come first: once the filled frames stand together at the front, the search from the
    // back finds where the content ends.
    PackFilledFrames(album);
    int last = album->frameCount - 1;
    while (last >= 0 && !album->items[last].name[0])
        last--;
    int end = last + 1;
    // The page of the last filled frame is kept whole. With pages 1, 1, 2, 2, 2, 3 and the last
    // filled frame at index 2, end moves from 3 to 5 and only the frame on page 3 is cut off.
    if (last >= 0)
        while (end < album->frameCount &&
               album->items[end].frameSpec.page == album->items[last].frameSpec.page)
            end++;
    else
        end = album->frameCount > 0 ? CountSpreadItems(album, 0) : 0;
    // Tidying only ever shortens the album, and never down to no frames.
    if (end > 0 && end < album->frameCount)
        SetAlbumFrameCount(owner, album, end, 1);
    if (loaded)
        WriteAlbumIndex(album, 1, 0, 1);
    SetCursor(oldCursor);
    Repaint(album);
    return 1;
}

// ---- duplicating

int DuplicateAlbum(HWND owner, AlbumRecord* album)
{
    // The dialog writes its choice here through the pointer: 0 for a plain copy, 1 for JPEG, 2 for
    // JPEG 2000. Each way out returns 1, so the result does not tell whether a copy was made.
    int answer = 0;
    if (DialogBoxParamA(ProgramState.Instance, "ABMSIZEDLG", owner, DuplicateModeDlgProc, (LPARAM)&answer) !=
        1)
        return 1;
    int n = GetAlbumNumber(album);
    if (n < 0)
        return 1;
    if (answer == 0)
        CopyAlbumAsIs(owner, n);
    else
        DuplicateAlbumRecompressed(owner, album, answer, answer == 1 ? album->jpegq : album->j2kq);
    return 1;
}

// ---- the shelf's maintenance and search commands on its focused album

static int ConfirmTitled(HWND window, const AlbumRecord* album, int textId)
{
    char format[512], text[1024];
    LoadProgramString(textId, format, sizeof(format));
    // The loaded text is a format with a place for the title; wsprintfA writes at most 1024 bytes,
    // the size of text.
    wsprintfA(text, format, album->title);
    return ConfirmOperationTextDN(window, text);
}

int RunMaintenanceCommand(HWND window, AlbumRecord* album, int id)
{
    switch (id) {
    case IDM_FIND_TEXT: return SearchText(window, album);
    case IDM_FIND_BY_FILE_NAME: return SearchFileName(window, album);
    case IDM_FIND_SAME_PICTURES: return SearchSamePicture(window, album);
    case IDM_ADJUST_PAGES_DIALOG: return AdjustPageCount(window, album);
    case IDM_SPLIT_ALBUM: return SplitAlbum(window, album);
    case IDM_JOIN_ALBUMS: return CombineAlbums(window, album);
    case IDM_TIDY_ALBUM: return TidyAlbumPages(window, album);
    case IDM_DUPLICATE_ALBUM: return DuplicateAlbum(window, album);
    case IDM_SAVE_ALL_PICTURES: return SavePicturesToFolder(window, album, id);
    case IDM_DELETE_ALL_CONTENTS:
    case IDM_DELETE_ALBUM_CONTENTS:
        // The stronger wording is used when original files may be deleted as well or the album has
        // a link folder.
        if (!ConfirmTitled(window, album,
                           ProgramOptions.DelLnkOrg || HasLinkFolder(album) ? IDS_CLEAR_ALBUM_AND_ORIGINALS
                                                                            : IDS_CLEAR_ALBUM))
            return 0;
        // Passing ask as 1 brings a second question after the titled one. An abort comes back as 2
        // and counts as handled here.
        return ClearAlbumContents(window, album, 1) != 0;
    case IDM_DELETE_ALL_SOUNDS:
        // DeleteAllItemSounds asks again itself, so two confirmations precede the deletion; the
        // texts below work the same way.
        return ConfirmTitled(window, album, IDS_DELETE_ALL_SOUNDS_CONFIRM) &&
               DeleteAllItemSounds(window, album);
    case IDM_DELETE_ALL_TEXTS:
        return ConfirmTitled(window, album, IDS_DELETE_ALL_TEXTS_CONFIRM) &&
               DeleteAllItemTexts(window, album);
    default: return SortAlbumItems(window, album, id);
    }
}
