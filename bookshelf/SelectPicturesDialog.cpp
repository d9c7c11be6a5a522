// SELIMGDIRDIALOG: a folder of pictures and what of it to take: every picture, the ones the user
// selects in the list, or those that meet the search conditions. The list is made one second after
// the user stops moving between folders.
#include "Bookshelf.h"
#include "FolderChooser.h"
#include "FolderChooserIds.h"
#include "FileKinds.h"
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

struct PictureChooserState {
    char savedDirectory[MAX_PATH];
    UINT savedErrorMode;
    char* files; // the folder's candidates, 260-byte full paths, sorted
    int fileCount;
    char* shown; // the listed pictures, in list order
    int shownCount;
    int catalogue; // the "show thumbnails" switch
    char listedFolder[MAX_PATH];
};
PictureChooserState Chooser;

int AddCandidate(const char* path, const WIN32_FIND_DATAA* entry, void*)
{
    if (entry->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return 1;
    const char* extension = GetFileExtension(entry->cFileName);
    if (extension && IsIgnoredExtension(extension))
        return 1;
    return AppendPathEntry(&Chooser.files, &Chooser.fileCount, path);
}

void ListCandidates(const char* folder)
{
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
    SetTimer(dialog, TIMER_PICTURE_CHOOSER_BUILD, 1000, nullptr);
    return drives;
}

void BuildPictureList(HWND dialog)
{
    KillTimer(dialog, TIMER_PICTURE_CHOOSER_BUILD);
    HWND list = GetDlgItem(dialog, IDC_PICTURES_LIST);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    FreePtr(&Chooser.shown);
    Chooser.shownCount = 0;
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < Chooser.fileCount; i++) {
        const char* path = Chooser.files + (size_t)i * MAX_PATH;
        // only pictures and movies
        if (!GetFileKind(path) || !AppendPathEntry(&Chooser.shown, &Chooser.shownCount, path))
            continue;
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)GetFileName(path));
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void SetImportMode(HWND dialog, int mode)
{
    FolderChooserResult.importMode = mode;
    if (mode != 0)
        SendDlgItemMessageA(dialog, IDC_PICTURES_LIST, LB_SETSEL, FALSE, -1);
    EnableWindow(GetDlgItem(dialog, IDC_CHOOSER_CONDITIONS), mode == 2);
    ShowWindow(GetDlgItem(dialog, IDC_CHOOSER_SUBFOLDERS), mode == 0 ? SW_HIDE : SW_SHOW);
}

INT_PTR OnPictureChooserInit(HWND dialog)
{
    FolderChooserResultRecord* r = &FolderChooserResult;
    FreePtr(&r->chosenFiles);
    r->chosenCount = 0;
    r->searchConditions = 0;
    r->includeSubfolders = 0;
    Chooser.savedErrorMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    EnableWindow(GetDlgItem(dialog, IDC_CHOOSER_CONDITIONS), FALSE);
    Chooser.catalogue = ReadProfileInt("common", "Showtn", 0, ProgramState.ProfilePath) != 0;
    CheckDlgButton(dialog, IDC_PICTURES_CATALOGUE_CHECK, Chooser.catalogue ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_CHOOSER_SUBFOLDERS, BST_UNCHECKED);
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
    if (!FillPictureChooserLists(dialog, 1)) {
        SetCurrentDirectoryA(Chooser.savedDirectory);
        EndDialog(dialog, 0);
        return TRUE;
    }
    CheckDlgButton(dialog, IDC_PICTURES_ALL, BST_CHECKED);
    CheckDlgButton(dialog, IDC_CHOOSER_USE_CONDITIONS, BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_PICTURES_SELECTED, BST_UNCHECKED);
    SetImportMode(dialog, 1);
    SendDlgItemMessageA(dialog, IDC_CHOOSER_DRIVE, WM_SETFONT, (WPARAM)GetStockObject(SYSTEM_FIXED_FONT),
                        TRUE);
    BeginModalState();
    CenterWindow(dialog);
    return TRUE;
}

// The selected list entries, in list order, as the chosen files.
int CollectChosenFiles(HWND dialog)
{
    FolderChooserResultRecord* r = &FolderChooserResult;
    HWND list = GetDlgItem(dialog, IDC_PICTURES_LIST);
    int n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n && i < Chooser.shownCount; i++)
        if (SendMessageA(list, LB_GETSEL, (WPARAM)i, 0) > 0 &&
            !AppendPathEntry(&r->chosenFiles, &r->chosenCount, Chooser.shown + (size_t)i * MAX_PATH)) {
            FreePtr(&r->chosenFiles);
            r->chosenCount = 0;
            return 0;
        }
    return 1;
}

void OnPictureChooserOk(HWND dialog)
{
    FolderChooserResultRecord* r = &FolderChooserResult;
    HWND list = GetDlgItem(dialog, IDC_PICTURES_LIST);
    if (r->importMode == 0 && SendMessageA(list, LB_GETSELCOUNT, 0, 0) <= 0)
        return; // refused silently: nothing chosen
    if (IsInShelfDataFolder(r->folder))
        return;
    WriteProfileInt("common", "Showtn", Chooser.catalogue, ProgramState.ProfilePath);
    r->includeSubfolders =
        r->importMode != 0 && IsDlgButtonChecked(dialog, IDC_CHOOSER_SUBFOLDERS) == BST_CHECKED;
    r->searchConditions = IsDlgButtonChecked(dialog, IDC_CHOOSER_USE_CONDITIONS) == BST_CHECKED;
    if (r->importMode == 0 && !CollectChosenFiles(dialog))
        return;
    SetCurrentDirectoryA(Chooser.savedDirectory);
    EndDialog(dialog, 1);
}

INT_PTR OnPictureChooserCommand(HWND dialog, int id, int code)
{
    FolderChooserResultRecord* r = &FolderChooserResult;
    char before[MAX_PATH];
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
        Chooser.catalogue = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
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
            BuildPictureList(dialog);
        return TRUE;
    case WM_COMMAND: return OnPictureChooserCommand(dialog, LOWORD(wp), HIWORD(wp));
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_DESTROY:
        KillTimer(dialog, TIMER_PICTURE_CHOOSER_BUILD);
        FreePtr(&Chooser.files);
        FreePtr(&Chooser.shown);
        Chooser.fileCount = Chooser.shownCount = 0;
        Chooser.listedFolder[0] = 0;
        SetErrorMode(Chooser.savedErrorMode);
        EndModalState(GetWindow(dialog, GW_OWNER));
        return FALSE;
    }
    return FALSE;
}
