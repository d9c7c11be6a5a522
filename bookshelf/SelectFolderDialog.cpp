// SELDIRDIALOG: choosing a writable folder, in modes 1 and 2 with a picture format, and making a
// new folder in it. The process's current directory follows the chooser and comes back at the end.
#include "Bookshelf.h"
#include "FolderChooser.h"
#include "FolderChooserIds.h"
#include "StringIds.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "ProgramState.h"
#include "TempFiles.h"
#include "PathFolders.h"
#include "ProgramFolders.h"
#include "Common.h"
#include <string.h>

// Runs the folder chooser and holds what must be put back afterwards. The setup saves the error
// mode and the current directory, fits the controls to the mode, picks a start folder and fills
// the lists; navigation then changes FolderChooserResult.folder until OK tests it and accepts it.
// The directory is put back just before each EndDialog, while the error mode waits for WM_DESTROY.
// A result of 1 means that FolderChooserResult holds a choice.
struct SelectFolderState {
    char savedDirectory[MAX_PATH];
    UINT savedErrorMode;
};
static SelectFolderState SelectFolder;

static void HideControl(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    // SWP_NOSIZE is left out on purpose: the control shrinks to 0 by 0 and keeps its place,
    // besides being hidden below.
    SetWindowPos(control, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
    ShowWindow(control, SW_HIDE);
}

static RECT ControlRect(HWND dialog, int id)
{
    RECT rect;
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    // GetWindowRect answers in screen coordinates, but a child control is placed in its parent's
    // client coordinates. A RECT is mapped as two points, hence the 2.
    MapWindowPoints(nullptr, dialog, (POINT*)&rect, 2);
    return rect;
}

// Mode 3: no format row; OK and Cancel take its place and the dialog is shorter by as much.
static void DropFormatRow(HWND dialog)
{
    int comboTop = ControlRect(dialog, IDC_CHOOSER_FORMAT).top;
    // Measured before anything moves. With the combo at 200 and OK at 230 the shift is 30: both
    // buttons go to 200 and the dialog loses 30 pixels of height.
    int shift = ControlRect(dialog, IDOK).top - comboTop;
    ShowWindow(GetDlgItem(dialog, IDC_CHOOSER_FORMAT_LABEL), SW_HIDE);
    ShowWindow(GetDlgItem(dialog, IDC_CHOOSER_FORMAT), SW_HIDE);
    const int buttons[] = { IDOK, IDCANCEL };
    for (int id : buttons) {
        RECT rect = ControlRect(dialog, id);
        SetWindowPos(GetDlgItem(dialog, id), nullptr, rect.left, comboTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    RECT window;
    GetWindowRect(dialog, &window);
    SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left, window.bottom - window.top - shift,
                 SWP_NOMOVE | SWP_NOZORDER);
}

static void FillFormatCombo(HWND dialog)
{
    int count = 0;
    const char* const* formats = GetChooserFormats(FolderChooserResult.mode, &count);
    HWND combo = GetDlgItem(dialog, IDC_CHOOSER_FORMAT);
    for (int i = 0; i < count; i++)
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)formats[i]);
    // The index comes from the shared result; one outside the list leaves the combo with nothing
    // selected.
    SendMessageA(combo, CB_SETCURSEL, (WPARAM)FolderChooserResult.formatIndex, 0);
}

static INT_PTR OnSelectFolderInit(HWND dialog)
{
    FolderChooserResultRecord* result = &FolderChooserResult;
    result->searchConditions = 0;
    SelectFolder.savedErrorMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    HideControl(dialog, IDC_CHOOSER_CONDITIONS);
    HideControl(dialog, IDC_CHOOSER_USE_CONDITIONS);
    EnableWindow(GetDlgItem(dialog, IDC_CHOOSER_CONDITIONS), FALSE);
    ShowWindow(GetDlgItem(dialog, IDC_CHOOSER_SUBFOLDERS), SW_HIDE);
    if (result->mode == 3)
        DropFormatRow(dialog);
    else
        FillFormatCombo(dialog);
    // Must come before the first SetCurrentDirectoryA below, or the folder put back at the end
    // would be the chooser's own start folder.
    GetCurrentDirectoryA(MAX_PATH, SelectFolder.savedDirectory);
    char start[MAX_PATH];
    // An empty folder and "." both stand for the process's current directory.
    if (!result->folder[0] || lstrcmpA(result->folder, ".") == 0)
        GetCurrentDirectoryA(MAX_PATH, start);
    else
        lstrcpynA(start, result->folder, MAX_PATH);
    // the shelf's own data is never offered
    if (IsInShelfDataFolder(start))
        MyGetTempPath(start);
    SetCurrentDirectoryA(start);
    // This failure ends the dialog without passing through OK or Cancel, so it has to put the
    // directory back itself.
    if (!FillFolderChooserLists(dialog, result->folder, 1)) {
        SetCurrentDirectoryA(SelectFolder.savedDirectory);
        EndDialog(dialog, 0);
        return TRUE;
    }
    SendDlgItemMessageA(dialog, IDC_CHOOSER_DRIVE, WM_SETFONT, (WPARAM)GetStockObject(SYSTEM_FIXED_FONT),
                        TRUE);
    BeginModalState();
    CenterWindow(dialog);
    return TRUE;
}

static void OnSelectFolderOk(HWND dialog)
{
    FolderChooserResultRecord* result = &FolderChooserResult;
    // Each refusal in this method returns without EndDialog, so the dialog stays open for another
    // choice. This one shows no message.
    if (IsInShelfDataFolder(result->folder))
        return;
    // No free space at all is reported as a drive that cannot be written to, ahead of the test of
    // the folder itself.
    if (GetFreeDiskSpace(result->folder) == 0) {
        ShowError(dialog, IDS_DRIVE_NOT_WRITABLE);
        return;
    }
    if (!IsThisDirWritable(result->folder)) {
        ShowError(dialog, IDS_FOLDER_NOT_WRITABLE);
        return;
    }
    result->includeSubfolders = IsDlgButtonChecked(dialog, IDC_CHOOSER_SUBFOLDERS) == BST_CHECKED;
    // In mode 3 the combo was never filled and CB_GETCURSEL would give -1, so formatIndex keeps
    // its earlier value.
    if (result->mode == 1 || result->mode == 2)
        result->formatIndex = (int)SendDlgItemMessageA(dialog, IDC_CHOOSER_FORMAT, CB_GETCURSEL, 0, 0);
    result->searchConditions = IsDlgButtonChecked(dialog, IDC_CHOOSER_USE_CONDITIONS) == BST_CHECKED;
    SetCurrentDirectoryA(SelectFolder.savedDirectory);
    EndDialog(dialog, 1);
}

static void OnSelectFolderNewFolder(HWND dialog)
{
    char name[MAX_PATH] = "";
    // The new name comes back through this buffer, whose address travels as the init parameter.
    // Anything but 1, or an empty name, means no folder is made.
    if (DialogBoxParamA(ProgramState.Instance, IDD_MAKE_FOLDER, dialog, MakeFolderDlgProc, (LPARAM)name) !=
            1 ||
        !name[0])
        return;
    char path[MAX_PATH];
    // The path is built in a copy, so the chooser's folder is unchanged if the name exists or the
    // creation fails.
    lstrcpynA(path, FolderChooserResult.folder, MAX_PATH);
    CatPath(path, name);
    // Tested apart from CreateDirectoryA so that a name already in use gets its own message rather
    // than the general write error.
    if (CheckFileExistence(path)) {
        ShowError(dialog, IDS_NAME_EXISTS);
        return;
    }
    if (!CreateDirectoryA(path, nullptr)) {
        ShowError(dialog, IDS_FILE_WRITE_FAILED);
        return;
    }
    EnterChooserFolder(dialog, FolderChooserResult.folder, path);
}

INT_PTR CALLBACK SelectFolderDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: return OnSelectFolderInit(dialog);
    case WM_CTLCOLORLISTBOX:
        // the file list only shows what the folder holds
        if (GetDlgCtrlID((HWND)lp) == IDC_CHOOSER_FILE_LIST) {
            // The text background is set to the same grey as the brush, or the lines would stand
            // out as boxes. A stock brush needs no deleting.
            SetBkColor((HDC)wp, RGB(192, 192, 192));
            return (INT_PTR)GetStockObject(LTGRAY_BRUSH);
        }
        break;
    case WM_COMMAND: {
        int id = LOWORD(wp);
        // Navigation sees every command first; an id it handles does not reach the switch below.
        if (OnChooserNavigation(dialog, FolderChooserResult.folder, id, HIWORD(wp)))
            return TRUE;
        switch (id) {
        case IDOK: OnSelectFolderOk(dialog); return TRUE;
        case IDCANCEL:
            SetCurrentDirectoryA(SelectFolder.savedDirectory);
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_CHOOSER_NEW_FOLDER: OnSelectFolderNewFolder(dialog); return TRUE;
        }
        break;
    }
    // Closing is turned into Cancel, so the current directory is put back in one place for both.
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_DESTROY:
        SetErrorMode(SelectFolder.savedErrorMode);
        EndModalState(GetWindow(dialog, GW_OWNER));
        return FALSE;
    }
    return FALSE;
}
