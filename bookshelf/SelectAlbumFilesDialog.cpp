// SELABMSDIALOG: album files (.abm and self-running album programs) of a folder to import, picked
// in a plain list or in a catalogue of their covers. The cells are made one second after the user
// stops moving between folders; the chosen files leave through FolderChooserResult.
#include "Bookshelf.h"
#include "ChooserCatalogue.h"
#include "FolderChooser.h"
#include "FolderChooserIds.h"
#include "AlbumFileInsert.h"
#include "ModalState.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "TimerIds.h"
#include "FolderWalk.h"
#include "Common.h"
#include <string.h>

namespace {

struct AlbumChooserState {
    char savedDirectory[MAX_PATH];
    UINT savedErrorMode;
    char* files; // the folder's album files, 260-byte full paths, sorted
    int fileCount;
    int catalogue; // the "show covers" switch
};
AlbumChooserState Chooser;

int AddCandidate(const char* path, const WIN32_FIND_DATAA* entry, void*)
{
    if (entry->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return 1;
    const char* ext = GetFileExtension(entry->cFileName);
    if (!ext || (lstrcmpiA(ext, "abm") && lstrcmpiA(ext, "exe")) || IsAlbumFile(path) <= 0)
        return 1;
    return AppendPathEntry(&Chooser.files, &Chooser.fileCount, path);
}

void RestartBuildTimer(HWND dialog)
{
    SetTimer(dialog, TIMER_ALBUM_CHOOSER_BUILD, 1000, nullptr);
}

void ListCandidates(const char* folder)
{
    FreePtr(&Chooser.files);
    Chooser.fileCount = 0;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    EnumDirEntries(folder, "*.*", AddCandidate, nullptr);
    SortPathList(Chooser.files, Chooser.fileCount);
    SetCursor(old);
}

int FillAlbumChooserLists(HWND dialog, int first)
{
    int drives = FillFolderChooserLists(dialog, FolderChooserResult.folder, first);
    ListCandidates(FolderChooserResult.folder);
    RestartBuildTimer(dialog);
    return drives;
}

void BuildAlbumCatalog(HWND dialog)
{
    KillTimer(dialog, TIMER_ALBUM_CHOOSER_BUILD);
    BuildChooserCatalogue(dialog, IDC_ALBUMS_LIST, Chooser.files, Chooser.fileCount, Chooser.catalogue);
}

INT_PTR OnAlbumChooserInit(HWND dialog)
{
    FolderChooserResultRecord* r = &FolderChooserResult;
    r->catalogue = nullptr;
    r->cells = nullptr;
    r->cellCount = 0;
    r->selection = nullptr;
    r->selectionCount = 0;
    FreePtr(&r->chosenFiles);
    r->chosenCount = 0;
    r->searchConditions = 0;
    Chooser.savedErrorMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    Chooser.catalogue = ReadProfileInt("common", "Showbkcvr", 0, ProgramState.ProfilePath) != 0;
    CheckDlgButton(dialog, IDC_ALBUMS_COVER_CHECK, Chooser.catalogue ? BST_CHECKED : BST_UNCHECKED);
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
    if (!FillAlbumChooserLists(dialog, 1) || !CreateChooserCatalogue(dialog, IDC_ALBUMS_LIST, 1)) {
        SetCurrentDirectoryA(Chooser.savedDirectory);
        EndDialog(dialog, 0);
        return TRUE;
    }
    ShowChooserCatalogue(dialog, IDC_ALBUMS_LIST, Chooser.catalogue);
    r->importMode = 0;
    SendDlgItemMessageA(dialog, IDC_CHOOSER_DRIVE, WM_SETFONT, (WPARAM)GetStockObject(SYSTEM_FIXED_FONT),
                        TRUE);
    BeginModalState();
    CenterWindow(dialog);
    return TRUE;
}

void OnAlbumChooserOk(HWND dialog)
{
    FolderChooserResultRecord* r = &FolderChooserResult;
    // refused silently: nothing chosen, or the shelf's own data
    if (Chooser.catalogue ? r->selectionCount <= 0
                          : SendDlgItemMessageA(dialog, IDC_ALBUMS_LIST, LB_GETSELCOUNT, 0, 0) <= 0)
        return;
    if (IsInShelfDataFolder(r->folder))
        return;
    if (!CollectCatalogueChoice(dialog, IDC_ALBUMS_LIST, Chooser.catalogue))
        return;
    WriteProfileInt("common", "Showbkcvr", Chooser.catalogue, ProgramState.ProfilePath);
    SetCurrentDirectoryA(Chooser.savedDirectory);
    EndDialog(dialog, 1);
}

INT_PTR OnAlbumChooserCommand(HWND dialog, int id, int code)
{
    FolderChooserResultRecord* r = &FolderChooserResult;
    char before[MAX_PATH];
    lstrcpynA(before, r->folder, MAX_PATH);
    if (OnChooserNavigation(dialog, r->folder, id, code)) {
        if (lstrcmpiA(before, r->folder)) {
            ListCandidates(r->folder);
            RestartBuildTimer(dialog);
        }
        return TRUE;
    }
    switch (id) {
    case IDC_ALBUMS_COVER_CHECK:
        Chooser.catalogue = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
        ShowChooserCatalogue(dialog, IDC_ALBUMS_LIST, Chooser.catalogue);
        RestartBuildTimer(dialog);
        return TRUE;
    case IDOK: OnAlbumChooserOk(dialog); return TRUE;
    case IDCANCEL:
        FreePtr(&r->chosenFiles);
        r->chosenCount = 0;
        SetCurrentDirectoryA(Chooser.savedDirectory);
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

} // namespace

INT_PTR CALLBACK SelectAlbumFilesDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: return OnAlbumChooserInit(dialog);
    case WM_TIMER:
        if (wp == TIMER_ALBUM_CHOOSER_BUILD)
            BuildAlbumCatalog(dialog);
        return TRUE;
    case WM_COMMAND: return OnAlbumChooserCommand(dialog, LOWORD(wp), HIWORD(wp));
    case WM_MOUSEWHEEL: ScrollCatalogueByWheel(wp); return TRUE;
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_DESTROY:
        KillTimer(dialog, TIMER_ALBUM_CHOOSER_BUILD);
        EndChooserCatalogue();
        FreePtr(&Chooser.files);
        Chooser.fileCount = 0;
        SetErrorMode(Chooser.savedErrorMode);
        EndModalState(GetWindow(dialog, GW_OWNER));
        return FALSE;
    }
    return FALSE;
}
