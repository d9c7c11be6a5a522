// SELDRIVEDIALOG: choosing a drive, optionally with search conditions.
#include "FolderChooser.h"
#include "FolderChooserIds.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "ProgramState.h"
#include "Common.h"

// Lets the user pick a drive and leaves its root folder in FolderChooserResult, along with whether
// search conditions are wanted. The dialog procedure sends WM_INITDIALOG to the setup and IDOK to
// the handler that writes the result; the dialog ends with 1 for a choice and 0 for cancel, close
// or a drive list that could not be filled. The error mode is process-wide, so the setup keeps the
// old one here and WM_DESTROY, which comes after any of these endings, puts it back.
static UINT SelectDriveErrorMode;

static INT_PTR OnSelectDriveInit(HWND dialog)
{
    FolderChooserResultRecord* result = &FolderChooserResult;
    result->searchConditions = 0;
    // With this flag a drive that has no disk in it fails the call quietly instead of raising a
    // system error box.
    SelectDriveErrorMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    if (lstrcmpA(result->folder, ".") == 0 || !result->folder[0])
        GetCurrentDirectoryA(MAX_PATH, result->folder);
    if (!FillDriveCombo(dialog, result->folder)) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    // Selects the first drive if the fill selected none, because OK does nothing without a
    // selection.
    if (SendDlgItemMessageA(dialog, IDC_CHOOSER_DRIVE, CB_GETCURSEL, 0, 0) == CB_ERR)
        SendDlgItemMessageA(dialog, IDC_CHOOSER_DRIVE, CB_SETCURSEL, 0, 0);
    EnableWindow(GetDlgItem(dialog, IDC_CHOOSER_CONDITIONS), FALSE);
    SendDlgItemMessageA(dialog, IDC_CHOOSER_DRIVE, WM_SETFONT, (WPARAM)GetStockObject(SYSTEM_FIXED_FONT),
                        TRUE);
    BeginModalState();
    CenterWindow(dialog);
    return TRUE;
}

static void OnSelectDriveOk(HWND dialog)
{
    HWND combo = GetDlgItem(dialog, IDC_CHOOSER_DRIVE);
    LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR)
        return;
    // The drive letter comes from the entry's item data, not its text: 'E' gives "E:\", with the
    // terminator at index 3 cutting off any longer path held before.
    char letter = (char)SendMessageA(combo, CB_GETITEMDATA, (WPARAM)index, 0);
    char* folder = FolderChooserResult.folder;
    folder[0] = letter;
    folder[1] = ':';
    folder[2] = '\\';
    folder[3] = 0;
    FolderChooserResult.searchConditions =
        IsDlgButtonChecked(dialog, IDC_CHOOSER_USE_CONDITIONS) == BST_CHECKED;
    EndDialog(dialog, 1);
}

INT_PTR CALLBACK SelectDriveDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: return OnSelectDriveInit(dialog);
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK: OnSelectDriveOk(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case IDC_CHOOSER_USE_CONDITIONS:
            EnableWindow(GetDlgItem(dialog, IDC_CHOOSER_CONDITIONS),
                         IsDlgButtonChecked(dialog, IDC_CHOOSER_USE_CONDITIONS) == BST_CHECKED);
            return TRUE;
        case IDC_CHOOSER_CONDITIONS:
            DialogBoxParamA(ProgramState.Instance, IDD_SEARCH_CONDITIONS, dialog, SearchConditionsDlgProc, 0);
            return TRUE;
        }
        break;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_DESTROY:
        SetErrorMode(SelectDriveErrorMode);
        EndModalState(GetWindow(dialog, GW_OWNER));
        return FALSE;
    }
    return FALSE;
}
