// SELIMGDIRDIALOG: a folder of pictures and what of it to take: every picture, the ones the user
// selects in the list or the catalogue of thumbnails, or those that meet the search conditions. The
// list or the catalogue is made one second after the user stops moving between folders.
#include "Bookshelf.h"
#include "ChooserCatalogue.h"
#include "FolderChooser.h"
#include "FolderChooserIds.h"
#include "IgnoredExtensions.h"
#include "AlbumFileInsert.h"
#include "ModalState.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "TimerIds.h"
#include "FolderWalk.h"
#include "Common.h"
#include <string.h>

namespace {

// Lets the user choose a folder and what to take from it, keeping the folder's file list in
// Chooser and the outcome in FolderChooserResult. Moving to another folder reads its files at once
// but only starts a timer for the slower picture list, which is built from those files when the
// timer fires. The import mode decides how OK works: 1 takes everything, 0 the selected pictures
// and 2 those that meet the conditions. OK, Cancel and a failed setup put the current directory
// back before ending the dialog, and WM_DESTROY releases the rest.
struct PictureChooserState {
    char savedDirectory[MAX_PATH];
    UINT savedErrorMode;
    char* files; // the folder's candidates, 260-byte full paths, sorted
    int fileCount;
    int catalogue; // the "show thumbnails" switch
    char listedFolder[MAX_PATH];
};
PictureChooserState Chooser;

int AddCandidate(const char* path, const WIN32_FIND_DATAA* entry, void*)
{
    // Folders and ignored extensions are passed over with 1, the same answer as for going on. A
    // name for which no extension is found is kept.
    if (entry->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return 1;
    const char* extension = GetFileExtension(entry->cFileName);
    if (extension && IsIgnoredExtension(extension))
        return 1;
    return AppendPathEntry(&Chooser.files, &Chooser.fileCount, path);
}

void ListCandidates(const char* folder)
{
    // The old list is freed and its count zeroed together, since AppendPathEntry grows both from
    // here. An empty folder leaves a count of 0.
    FreePtr(&Chooser.files);
    Chooser.fileCount = 0;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    EnumDirEntries(folder, "*.*", AddCandidate, nullptr);
    SortPathList(Chooser.files, Chooser.fileCount);
    SetCursor(old);
    lstrcpynA(Chooser.listedFolder, folder, MAX_PATH);
}

// The folder's lists, and the picture list made anew one second later.
int FillPictureChooserLists(HWND dialog, int first)
{
    int drives = FillFolderChooserLists(dialog, FolderChooserResult.folder, first);
    ListCandidates(FolderChooserResult.folder);
    // Setting a timer with the same id starts its second afresh. Moves at 0, 0.4 and 0.8 seconds
    // therefore lead to one build, at about 1.8 seconds.
    SetTimer(dialog, TIMER_PICTURE_CHOOSER_BUILD, 1000, nullptr);
    return drives;
}

void BuildPictureCatalog(HWND dialog)
{
    // A window timer repeats until it is killed, so this makes it fire once for each request.
    KillTimer(dialog, TIMER_PICTURE_CHOOSER_BUILD);
    BuildChooserCatalogue(dialog, IDC_PICTURES_LIST, Chooser.files, Chooser.fileCount, Chooser.catalogue);
}

void SetImportMode(HWND dialog, int mode)
{
    FolderChooserResult.importMode = mode;
    // Only mode 0 uses a selection. The index -1 clears all lines of the list at once; the
    // catalogue's own selection is cleared below on each change of mode.
    if (mode != 0)
        SendDlgItemMessageA(dialog, IDC_PICTURES_LIST, LB_SETSEL, FALSE, -1);
    EnableWindow(GetDlgItem(dialog, IDC_CHOOSER_CONDITIONS), mode == 2);
    ShowWindow(GetDlgItem(dialog, IDC_CHOOSER_SUBFOLDERS), mode == 0 ? SW_HIDE : SW_SHOW);
    ClearCatalogueSelection();
}

INT_PTR OnPictureChooserInit(HWND dialog)
{
    FolderChooserResultRecord* r = &FolderChooserResult;
    r->catalogue = nullptr;
    r->cells = nullptr;
    r->cellCount = 0;
    r->selection = nullptr;
    r->selectionCount = 0;
    // The chosen files of an earlier run may still be held here, so they are freed and their count
    // reset before this run can collect its own.
    FreePtr(&r->chosenFiles);
    r->chosenCount = 0;
    r->searchConditions = 0;
    r->includeSubfolders = 0;
    Chooser.savedErrorMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    EnableWindow(GetDlgItem(dialog, IDC_CHOOSER_CONDITIONS), FALSE);
    Chooser.catalogue = ReadProfileInt("common", "Showtn", 0, ProgramState.ProfilePath) != 0;
    CheckDlgButton(dialog, IDC_PICTURES_CATALOGUE_CHECK, Chooser.catalogue ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_CHOOSER_SUBFOLDERS, BST_UNCHECKED);
    // The short form of the path is preferred; the plain call is used when that one fails.
    if (!GetCurrentDirectoryShortPath(Chooser.savedDirectory))
        GetCurrentDirectoryA(MAX_PATH, Chooser.savedDirectory);
    char start[MAX_PATH];
    if (!r->folder[0] || !lstrcmpA(r->folder, "."))
        GetCurrentDirectoryA(MAX_PATH, start);
    else
        lstrcpynA(start, r->folder, MAX_PATH);
    if (IsInShelfDataFolder(start))
        MyGetTempPath(start);
    SetCurrentDirectoryA(start);
    // If the drives cannot be listed, the catalogue is not created at all. Either failure puts the
    // directory back here, because Cancel is not passed.
    if (!FillPictureChooserLists(dialog, 1) || !CreateChooserCatalogue(dialog, IDC_PICTURES_LIST, 0)) {
        SetCurrentDirectoryA(Chooser.savedDirectory);
        EndDialog(dialog, 0);
        return TRUE;
    }
    ShowChooserCatalogue(dialog, IDC_PICTURES_LIST, Chooser.catalogue);
    CheckDlgButton(dialog, IDC_PICTURES_ALL, BST_CHECKED);
    CheckDlgButton(dialog, IDC_CHOOSER_USE_CONDITIONS, BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_PICTURES_SELECTED, BST_UNCHECKED);
    // SetImportMode does not touch the three choice buttons, so the checks above must agree with
    // the mode given here: 1 goes with IDC_PICTURES_ALL.
    SetImportMode(dialog, 1);
    SendDlgItemMessageA(dialog, IDC_CHOOSER_DRIVE, WM_SETFONT, (WPARAM)GetStockObject(SYSTEM_FIXED_FONT),
                        TRUE);
    BeginModalState();
    CenterWindow(dialog);
    return TRUE;
}

void OnPictureChooserOk(HWND dialog)
{
    FolderChooserResultRecord* r = &FolderChooserResult;
    HWND list = GetDlgItem(dialog, IDC_PICTURES_LIST);
    // The count comes from whichever view is showing. The list can answer LB_ERR, which is -1, and
    // the test for zero or less covers that too.
    int chosen = Chooser.catalogue ? r->selectionCount : (int)SendMessageA(list, LB_GETSELCOUNT, 0, 0);
    if (r->importMode == 0 && chosen <= 0)
        return; // refused silently: nothing chosen
    if (IsInShelfDataFolder(r->folder))
        return;
    // The thumbnails switch is remembered only when OK gets this far; Cancel leaves the stored
    // value alone.
    WriteProfileInt("common", "Showtn", Chooser.catalogue, ProgramState.ProfilePath);
    // In mode 0 the subfolders box is hidden but can still be checked from before, so its state is
    // not used there.
    r->includeSubfolders =
        r->importMode != 0 && IsDlgButtonChecked(dialog, IDC_CHOOSER_SUBFOLDERS) == BST_CHECKED;
    r->searchConditions = IsDlgButtonChecked(dialog, IDC_CHOOSER_USE_CONDITIONS) == BST_CHECKED;
    // Collecting can fail and leave the dialog open, so it comes before the current directory is
    // put back.
    if (r->importMode == 0 && !CollectCatalogueChoice(dialog, IDC_PICTURES_LIST, Chooser.catalogue))
        return;
    SetCurrentDirectoryA(Chooser.savedDirectory);
    EndDialog(dialog, 1);
}

INT_PTR OnPictureChooserCommand(HWND dialog, int id, int code)
{
    FolderChooserResultRecord* r = &FolderChooserResult;
    char before[MAX_PATH];
    // Navigation changes r->folder in place, so a copy is needed to see whether the folder really
    // changed. The comparison ignores case, and a command that leaves the folder as it was does
    // not read the files again.
    lstrcpynA(before, r->folder, MAX_PATH);
    if (OnChooserNavigation(dialog, r->folder, id, code)) {
        if (lstrcmpiA(before, r->folder)) {
            ListCandidates(r->folder);
            SetTimer(dialog, TIMER_PICTURE_CHOOSER_BUILD, 1000, nullptr);
        }
        return TRUE;
    }
    switch (id) {
    case IDC_PICTURES_ALL: SetImportMode(dialog, 1); return TRUE;
    case IDC_PICTURES_SELECTED: SetImportMode(dialog, 0); return TRUE;
    case IDC_CHOOSER_USE_CONDITIONS: SetImportMode(dialog, 2); return TRUE;
    case IDC_CHOOSER_CONDITIONS:
        DialogBoxParamA(ProgramState.Instance, IDD_SEARCH_CONDITIONS, dialog, SearchConditionsDlgProc, 0);
        return TRUE;
    case IDC_PICTURES_CATALOGUE_CHECK:
        // The view changes at once and its contents follow with the timer. The folder is the same,
        // so the candidates are not listed again.
        Chooser.catalogue = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
        ShowChooserCatalogue(dialog, IDC_PICTURES_LIST, Chooser.catalogue);
        SetTimer(dialog, TIMER_PICTURE_CHOOSER_BUILD, 1000, nullptr);
        return TRUE;
    case IDC_PICTURES_LIST:
        // the list is for looking only unless pictures are picked one by one
        if (code == LBN_SELCHANGE && r->importMode != 0)
            SendDlgItemMessageA(dialog, IDC_PICTURES_LIST, LB_SETSEL, FALSE, -1);
        return TRUE;
    case IDOK: OnPictureChooserOk(dialog); return TRUE;
    case IDCANCEL:
        SetCurrentDirectoryA(Chooser.savedDirectory);
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

} // namespace

INT_PTR CALLBACK SelectFolderPicturesDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: return OnPictureChooserInit(dialog);
    case WM_TIMER:
        if (wp == TIMER_PICTURE_CHOOSER_BUILD)
            BuildPictureCatalog(dialog);
        return TRUE;
    case WM_COMMAND: return OnPictureChooserCommand(dialog, LOWORD(wp), HIWORD(wp));
    case WM_MOUSEWHEEL: ScrollCatalogueByWheel(wp); return TRUE;
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_DESTROY:
        // The timer is stopped and the catalogue ended before the file list goes, since the
        // timer's handler builds from that list.
        KillTimer(dialog, TIMER_PICTURE_CHOOSER_BUILD);
        EndChooserCatalogue();
        FreePtr(&Chooser.files);
        Chooser.fileCount = 0;
        Chooser.listedFolder[0] = 0;
        SetErrorMode(Chooser.savedErrorMode);
        EndModalState(GetWindow(dialog, GW_OWNER));
        return FALSE;
    }
    return FALSE;
}
