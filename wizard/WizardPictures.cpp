// Step 102: the picture catalogue, filled from the chosen source (TWAIN device, memory cards, a folder,
// picture files, an album), with the list of chosen pictures.
#include "WizardState.h"
#include "WizardIds.h"
#include "StringIds.h"
#include "WizardDrawing.h"
#include "AlbumMaintenance.h"
#include "AlbumFileInsert.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumLock.h"
#include "AlbumThumbnailBlocks.h"
#include "FileDialogs.h"
#include "FileKinds.h"
#include "FolderChooser.h"
#include "FolderChooserIds.h"
#include "MessageBoxes.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Progress.h"
#include "ViewerPopups.h"
#include "WindowMessageTable.h"
#include "Common.h"
#include "CommonMedia.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Fills a grid of 120-pixel thumbnail cells and keeps the user's choice as a list of indices into
// it, in Wizard->chosen and chosenCount. LoadPicturesFromSource picks the loader. The file,
// folder, card and TWAIN loaders build a block of paths and hand it to FillPictureCatalogue, while
// the album loader adds cells straight from stored thumbnails. CreatePictureCatalogue must have
// run before a load, because it registers the cell class, makes the parent window and sets
// singlePicture. The chosen indices mean nothing once the entries are gone, so both are cleared
// together.
static const char CATALOGUE_CLASS[] = "PLOV_WIZ_IMGCLGWND";
static const char CELL_CLASS[] = "PLOV_WIZ_IMGTN";
// Besides DCIM, a card of one camera maker keeps its pictures in MOML* folders under this one.
static const char MEMORY_STICK_FOLDER[] = "MSCARD";

// Searches the list by value, because a position in it is not a picture index: with chosen = {4,
// 0}, picture 0 is found at position 1.
static int IsChosen(int index)
{
    for (int i = 0; i < Wizard->chosenCount; i++)
        if (Wizard->chosen[i] == index)
            return 1;
    return 0;
}

// Asks for n + 1 ints, so an empty catalogue still requests room for one. The field is replaced
// only after success, so a failure leaves the pointer and chosenCount as they were and the caller
// gives up its change.
static int GrowChosen(int n)
{
    // room for every entry: an index is in the list at most once
    int* bigger = (int*)ReAllocPtr(Wizard->chosen, (size_t)(n + 1) * sizeof(int));
    if (!bigger)
        return 0;
    Wizard->chosen = bigger;
    return 1;
}

// The cells draw their own mark from IsChosen, so a change to the list becomes visible only once
// they are invalidated.
static void RedrawAllCells(void)
{
    for (int i = 0; i < Wizard->pictures.count; i++)
        InvalidateRect(Wizard->pictures.entries[i].cell, nullptr, FALSE);
}

// Rewrites the list in catalogue order, which drops the click order it had before. It does nothing
// for single-picture functions, whose list holds at most one index.
void SelectAllPictures(void)
{
    WizardState* s = Wizard;
    if (!s || s->singlePicture || !GrowChosen(s->pictures.count))
        return;
    for (int i = 0; i < s->pictures.count; i++)
        s->chosen[i] = i;
    s->chosenCount = s->pictures.count;
    RedrawAllCells();
}

// Resets just the count; the buffer stays allocated for the next choice and is freed by
// DestroyPictureCatalogue.
void ClearPictureChoice(void)
{
    if (!Wizard)
        return;
    Wizard->chosenCount = 0;
    RedrawAllCells();
}

// Five cells to a row, 130 pixels apart, with a 5-pixel margin. Index 7 is column 2, row 1, so it
// lands at x = 265 and, with scrollPos 0, y = 135; with scrollPos 130 it moves up to y = 5.
static void PlacePictureCells(void)
{
    WizardCatalogue* c = &Wizard->pictures;
    for (int i = 0; i < c->count; i++)
        MoveWindow(c->entries[i].cell, (i % 5) * 130 + 5, (i / 5) * 130 - c->scrollPos + 5, 120, 120, TRUE);
}

static void ClearPictureCatalogue(void)
{
    ClearCatalogue(&Wizard->pictures);
    Wizard->chosenCount = 0;
}

// Replaces the catalogue with the pictures of the list and returns how many cells were made. The
// list is one block of count slots, MAX_PATH bytes each; it is sorted in place and stays the
// caller's to free.
int FillPictureCatalogue(char* list, int count)
{
    WizardState* s = Wizard;
    ClearPictureCatalogue();
    SortPathList(list, count);
    int added = 0;
    BeginProgress(s->frame, count, 1);
    for (int i = 0; i < count; i++) {
        if (IsProgressAborted())
            break;
        // The cast widens the index before the multiplication, so the offset is computed in
        // size_t; with a MAX_PATH of 260, slot 3 starts at byte 780.
        const char* path = list + (size_t)i * MAX_PATH;
        SIZE hint = { 120, 120 };
        void* picture = LoadPictureDib(path, 0, &hint);
        if (picture) {
            // no room for another cell: the catalogue keeps what it has, as after an abort
            if (!AddCatalogueCell(&s->pictures, CELL_CLASS, picture, path, 120, 120, 5, 130, 1))
                break;
            added++;
        }
        // Steps for files that could not be loaded too, so the progress follows the list and not
        // the number of cells.
        StepProgress(i + 1);
    }
    EndProgress();
    PlacePictureCells();
    // Posted and not called, so the selection runs from the message loop after the load has
    // returned and covers the cells that exist by then.
    if (!s->singlePicture)
        PostMessageA(s->frame, WM_COMMAND, IDC_WIZ_SELECT_ALL, 0);
    return added;
}

// ---------------------------------------------------------------- sources

static int LoadPictureFiles(void)
{
    char* list = nullptr;
    int count = ShowOpenPicturesDialog(Wizard->frame, &list, nullptr, IDS_PICTURE_FILES_FILTER,
                                       IDS_LOAD_PICTURE_FILE_TITLE);
    // A cancelled dialog leaves the catalogue untouched, as nothing has been cleared yet.
    if (count <= 0 || !list)
        return 0;
    int added = FillPictureCatalogue(list, count);
    FreePtr(&list);
    return added;
}

// The picture chooser over the last folder: every picture of the folder, those meeting the search
// conditions, or the ones picked in its list.
static int LoadPicturesFromFolder(void)
{
    char folder[MAX_PATH];
    MoveShelfProfileText("LoadSelDir", ProgramState.MyDocumentsFolder, folder, MAX_PATH);
    // A result of 2 is taken as an existing folder, here and in CollectCardFiles. A remembered
    // folder that has since gone gives way to the documents folder.
    if (CheckFileExistence(folder) != 2)
        lstrcpynA(folder, ProgramState.MyDocumentsFolder, MAX_PATH);
    char recursion[16];
    MoveShelfProfileText("RecursiveSrch", "1", recursion, sizeof(recursion));

    FolderChooserResultRecord* r = &FolderChooserResult;
    // The result record is shared with the dialog and outlives this call. Its old file list must
    // be freed before the memset, which would otherwise wipe the last pointer to it.
    FreePtr(&r->chosenFiles);
    memset(r, 0, sizeof(*r));
    lstrcpynA(r->folder, folder, MAX_PATH);
    r->minimumSize = r->maximumSize = -1;
    r->includeSubfolders = atoi(recursion) != 0;
    if (DialogBoxParamA(ProgramState.Instance, IDD_SELECT_PICTURES, Wizard->frame, SelectFolderPicturesDlgProc,
                        0) != 1) {
        FreePtr(&r->chosenFiles);
        r->chosenCount = 0;
        return 0;
    }
    // Stored only after OK, so a cancelled dialog does not change the remembered folder.
    WriteProfileText("common", "LoadSelDir", r->folder, ProgramState.ProfilePath);
    WriteProfileInt("common", "RecursiveSrch", r->includeSubfolders, ProgramState.ProfilePath);

    char* list = nullptr;
    int count = 0;
    if (r->importMode != 0) {
        if (!WalkChosenFolder(r->includeSubfolders, &list, &count))
            return 0;
    } else {
        // The block changes owner here: the record's pointer is cleared so that the FreePtr below
        // and the one at the next start of this method do not free it twice.
        list = r->chosenFiles;
        count = r->chosenCount;
        r->chosenFiles = nullptr;
        r->chosenCount = 0;
    }
    int added = count > 0 ? FillPictureCatalogue(list, count) : 0;
    FreePtr(&list);
    return added;
}

// The files of a card's picture folders: every sub-folder of DCIM, and the MOML* folders of the
// memory-stick folder; nothing deeper.
static void CollectCardFiles(char letter, char** list, int* count, int* capacity)
{
    char roots[2][MAX_PATH];
    snprintf(roots[0], MAX_PATH, "%c:\\DCIM", letter);
    snprintf(roots[1], MAX_PATH, "%c:\\%s", letter, MEMORY_STICK_FOLDER);
    for (int k = 0; k < 2; k++) {
        if (CheckFileExistence(roots[k]) != 2)
            continue;
        char pattern[MAX_PATH];
        snprintf(pattern, MAX_PATH, "%s\\*.*", roots[k]);
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA(pattern, &fd);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        do {
            // FindFirstFile also reports "." and ".."; without this test the root itself and its
            // parent would be listed as picture folders.
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !strcmp(fd.cFileName, ".") ||
                !strcmp(fd.cFileName, ".."))
                continue;
            // Only the second root is filtered, by a prefix compared without case: "moml0001"
            // passes, "DATA" is skipped.
            if (k == 1 && _strnicmp(fd.cFileName, "MOML", 4) != 0)
                continue;
            char sub[MAX_PATH];
            snprintf(sub, MAX_PATH, "%s\\%s", roots[k], fd.cFileName);
            // Both roots append to the same list, so count covers the whole card when the loops
            // end.
            ListFolderFiles(sub, 0, list, count, capacity);
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
}

// With a drive letter it reads that one card without asking or reporting. With 0 it asks first,
// goes through the drives of the system and tells the user when nothing was found.
static int LoadPicturesFromCards(char drive)
{
    if (!drive && !ConfirmOperation(Wizard->frame, IDS_SEARCH_CARDS_CONFIRM))
        return 0;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    char letters[32] = "";
    int n = 0;
    if (drive) {
        letters[n++] = drive;
    } else {
        char roots[128] = "";
        MyGetLogicalDriveStrings(128, roots);
        // The buffer holds strings such as "C:\" and "D:\", each with its own terminator, so
        // letters sit 4 bytes apart, at 0 and 4. An empty string ends the list, and n < 31 keeps
        // the writes inside letters.
        for (int i = 0; i + 3 < 128 && roots[i] && n < 31; i += 4)
            letters[n++] = roots[i];
    }
    int found = 0;
    for (int i = 0; i < n; i++) {
        char root[4] = { letters[i], ':', '\\', 0 };
        if (!MyGetDriveType(root))
            continue;
        char* list = nullptr;
        int count = 0, capacity = 0;
        CollectCardFiles(letters[i], &list, &count, &capacity);
        if (count) {
            // The wait cursor goes before the fill, which shows its own progress.
            SetCursor(old);
            if (FillPictureCatalogue(list, count))
                found = 1;
        }
        FreePtr(&list);
    }
    SetCursor(old);
    if (!drive && !found)
        ShowInformation(Wizard->frame, IDS_NO_CARD_FOUND);
    return found;
}

// Carries the state of one acquisition into the callback. The three pointers refer to locals of
// LoadPicturesFromTwain, so the context is valid only while that method runs.
struct WizardTwainContext {
    TwainAcquireRecord record;
    char** list;
    int* count;
    int* capacity;
};

// Adds a path only after the picture has been saved, so the list names files that were written. A
// null picture or a failed save returns 0 and changes neither count.
static int CALLBACK OnTwainPictureAcquired(HGLOBAL picture, void* context)
{
    WizardTwainContext* c = (WizardTwainContext*)context;
    c->record.picture = picture;
    if (!picture || !SaveImageFromTwain(&c->record))
        return 0;
    c->record.count++;
    AppendPath(c->list, c->count, c->capacity, c->record.savedPath);
    return 1;
}

static int LoadPicturesFromTwain(void)
{
    if (!SelectTwainDevice(Wizard->frame)) {
        ShowInformation(Wizard->frame, IDS_NO_TWAIN_DEVICE);
        return 0;
    }
    char* list = nullptr;
    int count = 0, capacity = 0;
    WizardTwainContext c = {};
    // The acquired pictures are saved in the temporary folder, which is why LoadPicturesFromSource
    // sets temporaryPictures after this loader.
    lstrcpynA(c.record.folder, ProgramState.TempFolder, MAX_PATH);
    c.record.owner = Wizard->frame;
    c.list = &list;
    c.count = &count;
    c.capacity = &capacity;
    AcquireFromTwainDevice(Wizard->frame, OnTwainPictureAcquired, &c);
    int added = count ? FillPictureCatalogue(list, count) : 0;
    FreePtr(&list);
    return added;
}

static int LoadPicturesFromAlbum(void)
{
    WizardState* s = Wizard;
    if (AlbumTable.count <= 0)
        return 0;
    int chosen = -1;
    INT_PTR ok =
        DialogBoxParamA(ProgramState.Instance, "SELABMDIALOG", s->frame, ChooseAlbumDlgProc, (LPARAM)&chosen);
    // DialogBoxParam gives 0 or -1 when it fails, so only a positive result lets the chosen index
    // be used.
    AlbumRecord* album = ok > 0 ? GetAlbumRecord(chosen) : nullptr;
    if (!album)
        return 0;
    if (album->window)
        DestroyWindow(album->window);
    if (IsAlbumLocked(album) && !AskAlbumPassword(s->frame, album))
        return 0;
    if (!ReadAlbumIndex(album, READ_INDEX_THUMBNAILS))
        return 0;
    // Cleared only now: cancelling, a refused password or an unreadable index leaves the earlier
    // cells in place.
    ClearPictureCatalogue();
    int added = 0;
    BeginProgress(s->frame, album->frameCount, 1);
    for (int j = 0; j < album->frameCount; j++) {
        if (IsProgressAborted())
            break;
        void* thumb = GetItemThumbnailDib(album, j);
        char path[MAX_PATH];
        if (thumb && GetItemPicturePath(album, j, path)) {
            // The cell keeps the thumbnail, so it is not freed after a successful add. In contrast
            // to FillPictureCatalogue, nothing is selected beforehand here.
            if (!AddCatalogueCell(&s->pictures, CELL_CLASS, thumb, path, 120, 120, 5, 130, 1))
                break;
            added++;
        } else {
            // No cell takes a thumbnail whose picture path could not be obtained, so it is
            // released here.
            FreePtr(&thumb);
        }
        StepProgress(j + 1);
    }
    EndProgress();
    PlacePictureCells();
    WriteAlbumIndex(album, 1, 0, 1);
    return added;
}

// A result of 0 makes GoToWizardStep drop the new catalogue and stay on the current step. A card
// job's drive takes precedence over the source picked in the grid.
int LoadPicturesFromSource(void)
{
    WizardState* s = Wizard;
    if (s->cardJobDrive) {
        s->temporaryPictures = 0;
        return LoadPicturesFromCards(s->cardJobDrive);
    }
    if (s->source == WIZ_SRC_TWAIN) {
        int ok = LoadPicturesFromTwain();
        s->temporaryPictures = ok ? 1 : 0;
        return ok;
    }
    s->temporaryPictures = 0;
    switch (s->source) {
    case WIZ_SRC_CARDS: return LoadPicturesFromCards(0);
    case WIZ_SRC_FOLDER: return LoadPicturesFromFolder();
    case WIZ_SRC_FILES: return LoadPictureFiles();
    case WIZ_SRC_ALBUM: return LoadPicturesFromAlbum();
    default: return 0;
    }
}

// ---------------------------------------------------------------- windows

static LRESULT OnPictureCellPaint(HWND hwnd, UINT, WPARAM, LPARAM)
{
    // A window that is not in the catalogue, or a paint without a running wizard, gets index -1
    // and is drawn with a null entry and no mark.
    int i = Wizard ? FindCatalogueCell(&Wizard->pictures, hwnd) : -1;
    PaintCatalogueCell(hwnd, i >= 0 ? &Wizard->pictures.entries[i] : nullptr, i >= 0 && IsChosen(i));
    return 0;
}

// In single-picture mode a click replaces the choice; otherwise it toggles the cell, and the list
// keeps the order of the clicks.
static LRESULT OnPictureCellLButtonDown(HWND hwnd, UINT, WPARAM, LPARAM)
{
    WizardState* s = Wizard;
    int i = s ? FindCatalogueCell(&s->pictures, hwnd) : -1;
    if (i < 0)
        return 0;
    if (s->singlePicture) {
        // The old cell is invalidated while its index is still in the list; after the overwrite
        // nothing would tell which mark to remove.
        if (s->chosenCount && s->chosen[0] != i)
            InvalidateRect(s->pictures.entries[s->chosen[0]].cell, nullptr, FALSE);
        if (GrowChosen(1)) {
            s->chosen[0] = i;
            s->chosenCount = 1;
        }
    } else {
        int at = -1;
        for (int k = 0; k < s->chosenCount; k++)
            if (s->chosen[k] == i)
                at = k;
        if (at >= 0) {
            // Closes the gap and keeps the order: removing 5 from {3, 5, 8} has at = 1 and moves 3
            // - 1 - 1 = 1 int, leaving {3, 8}.
            memmove(s->chosen + at, s->chosen + at + 1, (size_t)(s->chosenCount - at - 1) * sizeof(int));
            s->chosenCount--;
        } else if (GrowChosen(s->pictures.count)) {
            s->chosen[s->chosenCount++] = i;
        }
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    // The choice can decide whether Next is blocked, which its picture shows.
    if (s->next.window)
        InvalidateRect(s->next.window, nullptr, FALSE);
    return 0;
}

// Opens the picture or movie of the cell. Windows sends WM_LBUTTONDOWN for the first click, so the
// mark has already changed when this runs.
static LRESULT OnPictureCellDoubleClick(HWND hwnd, UINT, WPARAM, LPARAM)
{
    WizardState* s = Wizard;
    int i = s ? FindCatalogueCell(&s->pictures, hwnd) : -1;
    if (i < 0)
        return 0;
    const char* path = s->pictures.entries[i].path;
    int kind = GetFileKind(path);
    if (!kind)
        return 0;
    // The frame takes no input while the movie or popup is up. It must be enabled again before it
    // is activated below.
    EnableWindow(s->frame, FALSE);
    if (kind == 59 || kind == 4097 || kind == 4098 || kind == 4101) {
        PlayMovieFile(hwnd, path, nullptr, -1);
    } else {
        void* picture = LoadPictureDib(path, 0, nullptr);
        if (picture) {
            ShowViewerPopup(GetFileName(path), picture, 1);
            FreePtr(&picture);
        }
    }
    EnableWindow(s->frame, TRUE);
    SetActiveWindow(s->frame);
    SetFocus(s->pictures.window);
    return 0;
}

static const WindowMessageEntry PICTURE_CELL_ENTRIES[] = {
    { WM_PAINT, OnPictureCellPaint },
    { WM_LBUTTONDOWN, OnPictureCellLButtonDown },
    { WM_LBUTTONDBLCLK, OnPictureCellDoubleClick },
};
WINDOW_MESSAGE_TABLE(PICTURE_CELL_TABLE, PICTURE_CELL_ENTRIES);

static LRESULT CALLBACK PictureCellWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&PICTURE_CELL_TABLE, hwnd, msg, wp, lp);
}

static LRESULT OnPictureCataloguePaint(HWND hwnd, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // WS_CLIPCHILDREN keeps the cells out of this fill, so they do not flicker.
    FillRect(dc, &ps.rcPaint, (HBRUSH)GetStockObject(WHITE_BRUSH));
    EndPaint(hwnd, &ps);
    return 0;
}

static LRESULT OnPictureCatalogueScroll(HWND, UINT, WPARAM wp, LPARAM)
{
    if (Wizard)
        ScrollCatalogue(&Wizard->pictures, LOWORD(wp), 12, 120);
    return 0;
}

// Also receives the wheel messages that the frame posts on while this window is visible.
static LRESULT OnPictureCatalogueWheel(HWND, UINT, WPARAM wp, LPARAM)
{
    if (Wizard)
        WheelCatalogue(&Wizard->pictures, wp);
    return 0;
}

static const WindowMessageEntry PICTURE_CATALOGUE_ENTRIES[] = {
    { WM_PAINT, OnPictureCataloguePaint },
    { WM_VSCROLL, OnPictureCatalogueScroll },
    { WM_MOUSEWHEEL, OnPictureCatalogueWheel },
};
WINDOW_MESSAGE_TABLE(PICTURE_CATALOGUE_TABLE, PICTURE_CATALOGUE_ENTRIES);

static LRESULT CALLBACK PictureCatalogueWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&PICTURE_CATALOGUE_TABLE, hwnd, msg, wp, lp);
}

// The picture holds the released and pressed states one above the other, so the window is half as
// high: the fallback of 100 x 64 gives a 100 x 32 button. It is created hidden;
// ShowPictureCatalogue shows it.
static HWND MakeCatalogueButton(int id, WizardButton* b, const char* picture, int x)
{
    b->picture = WizardPackDib(picture);
    SIZE s = { 100, 64 };
    if (b->picture)
        GetDibSize(b->picture, &s);
    b->window = CreateWindowExA(0, "BUTTON", "", WS_CHILD | BS_OWNERDRAW, x, 516, s.cx, s.cy / 2,
                                Wizard->frame, (HMENU)(INT_PTR)id, ProgramState.Instance, nullptr);
    return b->window;
}

int CreatePictureCatalogue(void)
{
    WizardState* s = Wizard;
    // Must be set before the buttons are made and the pictures loaded, as both depend on it.
    s->singlePicture = IsSinglePictureFunction(s->function);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PictureCatalogueWndProc;
    wc.hInstance = ProgramState.Instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = CATALOGUE_CLASS;
    // In a later run the class already exists and this call fails; the result is ignored because
    // the earlier registration still serves.
    RegisterClassA(&wc);
    s->pictures.window =
        CreateWindowExA(0, CATALOGUE_CLASS, "", WS_CHILD | WS_BORDER | WS_VSCROLL | WS_CLIPCHILDREN, 30, 130,
                        740, 380, s->frame, nullptr, ProgramState.Instance, nullptr);
    if (!s->pictures.window)
        return 0;
    WNDCLASSA cc = {};
    // Without this style Windows sends no WM_LBUTTONDBLCLK to the cells.
    cc.style = CS_DBLCLKS;
    cc.lpfnWndProc = PictureCellWndProc;
    cc.hInstance = ProgramState.Instance;
    cc.hCursor = WizardCursor(CUR_HANDCUR);
    cc.lpszClassName = CELL_CLASS;
    RegisterClassA(&cc);
    s->chosenCount = 0;
    if (!s->singlePicture) {
        MakeCatalogueButton(IDC_WIZ_SELECT_ALL, &s->selectAll, "WIZSELALLBTN", 30);
        // The same fallback as in MakeCatalogueButton, so the second button clears the first: a
        // width of 100 puts it at 30 + 100 + 16 = 146.
        SIZE w = { 100, 64 };
        if (s->selectAll.picture)
            GetDibSize(s->selectAll.picture, &w);
        MakeCatalogueButton(IDC_WIZ_CLEAR_CHOICE, &s->clearChoice, "WIZDELSELBTN", 30 + w.cx + 16);
    }
    SetFocus(s->pictures.window);
    return 1;
}

// May run repeatedly: GoToWizardStep calls it for each step before the pictures, and
// OnWizardDestroy once more. Handles and pointers are therefore cleared as they are released.
void DestroyPictureCatalogue(void)
{
    WizardState* s = Wizard;
    if (!s)
        return;
    ClearPictureCatalogue();
    FreePtr(&s->chosen);
    if (s->pictures.window)
        DestroyWindow(s->pictures.window);
    s->pictures.window = nullptr;
    WizardButton* buttons[] = { &s->selectAll, &s->clearChoice };
    for (WizardButton* b : buttons) {
        if (b->window)
            DestroyWindow(b->window);
        b->window = nullptr;
        FreePtr(&b->picture);
    }
}

// Does nothing until the catalogue exists, so ShowPages can call it for steps that come earlier.
// The buttons are tested singly because single-picture mode has none.
void ShowPictureCatalogue(int show)
{
    WizardState* s = Wizard;
    if (!s || !s->pictures.window)
        return;
    int cmd = show ? SW_SHOW : SW_HIDE;
    ShowWindow(s->pictures.window, cmd);
    if (s->selectAll.window)
        ShowWindow(s->selectAll.window, cmd);
    if (s->clearChoice.window)
        ShowWindow(s->clearChoice.window, cmd);
    if (show)
        SetFocus(s->pictures.window);
}
